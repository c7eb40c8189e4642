#!/usr/bin/env bash
# Runs every benchmark folder: bench/<name>/bench.sh BUILD_DIR prints lines
#   RESULT <label> <our seconds> <peer seconds>
# and this runner prints, per line, both times and their ratio, and the
# geometric mean of the ratios per folder (labels "group/x" form a group of
# their own inside the folder).
#
# Usage: bench/run.sh [BUILD_DIR] [FOLDER...]
#   BUILD_DIR defaults to build-bench/, configured as a Release build without
#   tests when it does not exist yet; an existing one is only brought up to date.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

velmora_need_packages "${VELMORA_BUILD_PACKAGES[@]}"
# lua5.4 is only the interpreter benchmarks' peer: without it they still run.
velmora_need_packages lua5.4 || velmora_say "going on without the peer lua5.4"

dir="${1:-$VELMORA_ROOT/build-bench}"
[ $# -gt 0 ] && shift
dir="$(mkdir -p "$dir" && cd "$dir" && pwd)"
if [ -f "$dir/CMakeCache.txt" ]; then
  type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")"
  [ "$type" = Release ] || velmora_say "note: $dir is a ${type:-default} build, not Release"
  cmake --build "$dir" -j "$(velmora_jobs)"
else
  velmora_build "$dir" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=ON
fi

folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
  for f in "$VELMORA_ROOT"/bench/*/bench.sh; do folders+=("$(basename "$(dirname "$f")")"); done
fi

failed=0
echo "Benchmarks of $(git -C "$VELMORA_ROOT" rev-parse --short HEAD 2>/dev/null || echo '?') on $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
for folder in "${folders[@]}"; do
  script="$VELMORA_ROOT/bench/$folder/bench.sh"
  [ -f "$script" ] || { velmora_say "no $script"; failed=1; continue; }
  echo
  echo "== $folder"
  out="$(bash "$script" "$dir")" || failed=1
  printf '%s\n' "$out" | awk -v folder="$folder" '
    $1 != "RESULT" { print "   " $0; next }
    {
      label = $2; ours = $3; peer = $4
      group = folder
      if (index(label, "/")) group = folder "/" substr(label, 1, index(label, "/") - 1)
      if (!(group in count)) order[++groups] = group
      if (peer + 0 > 0 && ours + 0 > 0) {
        ratio = ours / peer
        printf "   %-24s ours %8.3f s   peer %8.3f s   ratio %6.2f\n", label, ours, peer, ratio
        logsum[group] += log(ratio); count[group]++
      } else {
        printf "   %-24s ours %8.3f s   peer        -     ratio      -\n", label, ours
        count[group] += 0
      }
    }
    END {
      for (g = 1; g <= groups; g++) {
        name = order[g]
        if (count[name] > 0)
          printf "   geometric mean of %-14s %6.2f  (%d ratios)\n", name ":", exp(logsum[name] / count[name]), count[name]
      }
    }'
done
exit $failed
