#!/usr/bin/env bash
# Builds Velmora into build/ and starts it: the "Lua Console", "Lua Notepad"
# and "Lua Debug" windows.
# VELMORA_BUILD_DIR chooses another build directory.
set -euo pipefail
source "$(dirname "$0")/common.sh"

velmora_need_packages "${VELMORA_BUILD_PACKAGES[@]}"
dir="${VELMORA_BUILD_DIR:-$VELMORA_ROOT/build}"
velmora_build "$dir"

program="$dir/bin/velmora"
if [ ! -x "$program" ]; then
  velmora_say "the build made no $program"
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  velmora_say "no display: neither DISPLAY nor WAYLAND_DISPLAY is set."
  if command -v xvfb-run >/dev/null 2>&1; then
    velmora_say "starting velmora under xvfb-run, on a virtual X display nobody can see;"
    velmora_say "run this script from a desktop session to use the windows."
    exec xvfb-run -a "$program" "$@"
  fi
  velmora_say "xvfb-run is not installed either (package xvfb), so velmora cannot start."
  exit 1
fi
exec "$program" "$@"
