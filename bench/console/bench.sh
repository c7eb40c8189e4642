#!/usr/bin/env bash
# Console benchmarks.
#   print    a console command printing 100,000 lines (a while loop of print(i))
#            with the pane at its 32,768-character limit and the debugger
#            inactive, against the same loop in lua32 writing to /dev/null
#            (target: at most 3 times the peer)
#   startup  velmora from exec to its first shown window, against a bare Qt
#            program showing one window (target: under 0.5 s); best of five
# Prints: RESULT <label> <our seconds> <peer seconds>
# Usage: bench/console/bench.sh BUILD_DIR
set -uo pipefail
build="${1:?usage: bench.sh BUILD_DIR}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for f in bin/bench_console_print bin/bench_console_bare_window bin/lua32 bin/velmora lib/libbench_console_hook.so; do
  [ -e "$build/$f" ] || { echo "bench/console: $build/$f is missing" >&2; exit 1; }
done

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

# print
ours="$("$build/bin/bench_console_print" 2>/dev/null)" || exit 1
loop="$(mktemp --suffix=.lua)"
trap 'rm -f "$loop" "$shown"' EXIT
echo 'local i = 1 while i <= 100000 do print(i) i = i + 1 end' > "$loop"
runs=()
for _ in 1 2 3; do
  t0="$(now)"; "$build/bin/lua32" "$loop" > /dev/null; t1="$(now)"
  runs+=("$(elapsed "$t0" "$t1")")
done
echo "RESULT print $ours $(best "${runs[@]}")"

# startup
shown="$(mktemp)"
ourRuns=(); peerRuns=()
for _ in 1 2 3 4 5; do
  rm -f "$shown"
  t0="$(now)"
  LD_PRELOAD="$build/lib/libbench_console_hook.so" VELMORA_HOOK_SHOWN="$shown" VELMORA_HOOK_CLOSE=luaConsole \
    "$build/bin/velmora" > /dev/null 2>&1
  [ -s "$shown" ] || { echo "bench/console: velmora did not reach its main loop" >&2; exit 1; }
  ourRuns+=("$(elapsed "$t0" "$(cat "$shown")")")
  t0="$(now)"
  t1="$("$build/bin/bench_console_bare_window" 2>/dev/null)"
  peerRuns+=("$(elapsed "$t0" "$t1")")
done
echo "RESULT startup $(best "${ourRuns[@]}") $(best "${peerRuns[@]}")"
