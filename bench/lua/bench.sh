#!/usr/bin/env bash
# Interpreter benchmarks: each lua32/NAME.lua runs under BUILD_DIR/bin/lua32 and
# its twin lua54/NAME.lua under Debian's lua5.4, taking turns, best of five
# runs each (VELMORA_BENCH_RUNS); both must print the same line. Then the
# cost of an empty line hook on a tight loop and on each of these programs.
# Prints: RESULT <label> <lua32 seconds> <peer seconds>
# Last, the tight loop under a line hook written in Lua, against lua5.4.
# Usage: bench/lua/bench.sh BUILD_DIR [NAME...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: bench.sh BUILD_DIR [NAME...]}"; shift
lua32="$build/bin/lua32"
peer="$(command -v lua5.4 || true)"
runs="${VELMORA_BENCH_RUNS:-5}"
status=0

[ -x "$lua32" ] || { echo "bench/lua: $lua32 is missing (build the lua32 program first)" >&2; exit 1; }
[ -n "$peer" ] || echo "bench/lua: lua5.4 is not installed; peer times are left out" >&2

# timed PROGRAM FILE: prints "<seconds> <output>" of one run.
timed() {
  local out t0 t1
  t0=$EPOCHREALTIME
  out="$("$1" "$2" 2>&1)" || { echo "FAILED $out"; return 1; }
  t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $out"
}

# smaller A B: succeeds when the number A is below B (or B is empty).
smaller() { [ -z "$2" ] || awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$here"/lua32/*.lua; do names+=("$(basename "$f" .lua)"); done
fi

# The two interpreters take turns, run by run, so that a change of the
# machine's speed during the measurement falls on both.
for name in "${names[@]}"; do
  best=""; peer_best=""; failed=0
  for ((k = 0; k < runs; k++)); do
    ours="$(timed "$lua32" "$here/lua32/$name.lua")" || {
      echo "bench/lua: $name failed under lua32: ${ours#FAILED }" >&2; failed=1; break; }
    smaller "${ours%% *}" "$best" && best="${ours%% *}"
    [ -n "$peer" ] || continue
    theirs="$(timed "$peer" "$here/lua54/$name.lua")" || {
      echo "bench/lua: $name failed under lua5.4: ${theirs#FAILED }" >&2; failed=1; break; }
    if [ "${ours#* }" != "${theirs#* }" ]; then
      echo "bench/lua: $name prints '${ours#* }' under lua32 but '${theirs#* }' under lua5.4" >&2
      failed=1; break
    fi
    smaller "${theirs%% *}" "$peer_best" && peer_best="${theirs%% *}"
  done
  if [ $failed -ne 0 ]; then status=1; continue; fi
  echo "RESULT $name $best ${peer_best:--}"
done

# The line hook's cost: a tight loop and every program above, each without a
# hook and with an empty line hook (one group of its own, "hook").
if [ $# -eq 0 ]; then
  hook="$build/bin/bench_hook_cost"
  if [ -x "$hook" ]; then
    "$hook" "$here"/lua32/*.lua || { echo "bench/lua: bench_hook_cost failed" >&2; status=1; }
  else
    echo "bench/lua: $hook is missing (configure with -DVELMORA_BUILD_BENCH=ON)" >&2
    status=1
  fi
  # The same tight loop under a line hook written in Lua, against lua5.4 with
  # its own Lua line hook: each prints its loop's seconds and result.
  if [ -n "$peer" ]; then
    best=""; peer_best=""
    for ((k = 0; k < runs; k++)); do
      ours="$("$lua32" -d "$here/luahook/lua32.lua")" || { echo "bench/lua: luahook failed: $ours" >&2; status=1; break; }
      theirs="$("$peer" "$here/luahook/lua54.lua")" || { echo "bench/lua: luahook failed under lua5.4: $theirs" >&2; status=1; break; }
      if [ "${ours#* }" != "${theirs#* }" ]; then
        echo "bench/lua: luahook prints '${ours#* }' under lua32 but '${theirs#* }' under lua5.4" >&2
        status=1; break
      fi
      if [ -z "$best" ] || awk -v a="${ours%% *}" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="${ours%% *}"; fi
      if [ -z "$peer_best" ] || awk -v a="${theirs%% *}" -v b="$peer_best" 'BEGIN { exit !(a < b) }'; then peer_best="${theirs%% *}"; fi
    done
    [ -n "$best" ] && [ -n "$peer_best" ] && echo "RESULT luahook/tight-loop $best $peer_best"
  fi
fi
exit $status
