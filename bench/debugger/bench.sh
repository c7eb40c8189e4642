#!/usr/bin/env bash
# Debugger benchmark: a file of 10 million executed Lua lines run from the
# console with the debugger Running (Play at the first line, no breakpoint, no
# animation) against the same run with the debugger Inactive; then the worst
# time from a real click on Pause, made while that loop runs, to the pause
# (reported against the 50 ms budget); and a run of 300,000 calls at a depth
# of about 150, Running against Inactive. Then the breakpoint benchmark: 20
# breakpoints never reached against none, a false condition on the loop's line
# and outside the loop against a plain breakpoint elsewhere, Break on Error
# on against off.
# Prints: RESULT <label> <our seconds> <peer seconds>
# Usage: bench/debugger/bench.sh BUILD_DIR
set -uo pipefail
build="${1:?usage: bench.sh BUILD_DIR}"
program="$build/bin/bench_debugger"
[ -x "$program" ] || { echo "bench/debugger: $program is missing (build bench_debugger)" >&2; exit 1; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$program" || exit 1
exec "$build/bin/bench_debugger_breaks"
