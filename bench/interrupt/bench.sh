#!/usr/bin/env bash
# The price of the interrupt safe points with nobody interrupting: every
# interpreter benchmark (bench/lua/lua32/*.lua) with the mechanism on (lua32
# taking the requests of a ticker that asks every 25 ms) and off (a twin of
# lua32 without the safe-point tests, under the same ticker),
# in rounds that alternate the two so that a slow spell of a shared
# machine hits both alike; best time of each.
# Prints: RESULT <name> <seconds on> <seconds off>  (the ratio is the price)
# Usage: bench/interrupt/bench.sh BUILD_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: bench.sh BUILD_DIR}"
on="$build/bin/bench_interrupt_on"
off="$build/bin/bench_interrupt_off"
runs="${VELMORA_BENCH_RUNS:-5}"
for p in "$on" "$off"; do
  [ -x "$p" ] || { echo "bench/interrupt: $p is missing (configure with -DVELMORA_BUILD_BENCH=ON)" >&2; exit 1; }
done

files=("$here"/../lua/lua32/*.lua)
declare -A best_on best_off
calls=0
for ((k = 0; k < runs; k++)); do
  for side in on off; do
    prog="$on"; [ $side = off ] && prog="$off"
    out="$("$prog" 1 "${files[@]}")" || { echo "bench/interrupt: $prog failed" >&2; exit 1; }
    while read -r tag file t; do
      if [ "$tag" = HOOKCALLS ]; then
        [ $side = on ] && calls=$((calls + file))
        continue
      fi
      name="$(basename "$file" .lua)"
      if [ $side = on ]; then cur="${best_on[$name]:-}"; else cur="${best_off[$name]:-}"; fi
      if [ -z "$cur" ] || awk -v a="$t" -v b="$cur" 'BEGIN { exit !(a < b) }'; then
        if [ $side = on ]; then best_on[$name]=$t; else best_off[$name]=$t; fi
      fi
    done <<< "$out"
  done
done
for file in "${files[@]}"; do
  name="$(basename "$file" .lua)"
  echo "RESULT $name ${best_on[$name]} ${best_off[$name]}"
done
echo "interrupt hook calls with the mechanism on: $calls over $runs rounds"
[ "$calls" -gt 0 ] || { echo "bench/interrupt: the ticker never reached the hook" >&2; exit 1; }
