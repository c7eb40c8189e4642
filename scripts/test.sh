#!/usr/bin/env bash
# Builds Velmora and runs its whole test suite.
#
#   scripts/test.sh               plain build in build/, then ctest
#   scripts/test.sh --sanitize    AddressSanitizer + UndefinedBehaviorSanitizer
#                                 build in build-asan/, then ctest there
#   scripts/test.sh -- -R lua32   arguments after -- go to ctest
#
# Environment: VELMORA_SANITIZE=1 is the same as --sanitize;
# VELMORA_BUILD_DIR chooses the build directory; VELMORA_TEST_TIMEOUT is the
# timeout in seconds of every test that sets none of its own (default 300).
set -euo pipefail
source "$(dirname "$0")/common.sh"

sanitize="${VELMORA_SANITIZE:-0}"
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) velmora_say "unknown argument: $1 (try --help)"; exit 2 ;;
  esac
  shift
done
case "$sanitize" in 0|OFF|off|"") sanitize=0 ;; *) sanitize=1 ;; esac

velmora_need_packages "${VELMORA_BUILD_PACKAGES[@]}"

if [ "$sanitize" = 1 ]; then
  dir="${VELMORA_BUILD_DIR:-$VELMORA_ROOT/build-asan}"
  # Lean on purpose: -O1 keeps the instrumented code quick to build and run,
  # the benchmarks are not built, -g1 is enough for file:line in reports.
  velmora_build "$dir" -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0:${ASAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$VELMORA_ROOT/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
else
  dir="${VELMORA_BUILD_DIR:-$VELMORA_ROOT/build}"
  velmora_build "$dir"
fi

cd "$dir"
velmora_say "running the test suite in $dir"
ctest --output-on-failure --timeout "${VELMORA_TEST_TIMEOUT:-300}" -j "$(velmora_jobs)" ${ctest_args[@]+"${ctest_args[@]}"}
