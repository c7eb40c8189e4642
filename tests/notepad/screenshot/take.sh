#!/usr/bin/env bash
# Takes docs/screenshots/three-windows.png under a virtual X server.
#
#   tests/notepad/screenshot/take.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/; the tool is built there first.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target notepad_three_windows
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs/screenshots"
xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb \
  "$build/bin/notepad_three_windows" "$root/docs/screenshots/three-windows.png" "$work"
echo "wrote $root/docs/screenshots/three-windows.png"
