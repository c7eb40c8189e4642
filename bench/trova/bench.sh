#!/usr/bin/env bash
# Toolkit benchmarks.
#   loopstep  10,000,000 idle TrovaLoopStep calls (target: well under a microsecond
#             each), against the same number of QCoreApplication::processEvents calls
#   store     100,000 stores of a 32 KB multi-line "VALUE" with the caret to the end
#             and a loop step each (target: under 2 s), against QPlainTextEdit::setPlainText
#             per store; the peer runs 1,000 stores and is scaled to 100,000
#   typing    2,000 key strokes into the middle of a 5,000-line Lua text with Lua
#             highlighting, the window painted after each, against the same typing with
#             highlighting off (the figure per key stroke is printed too)
# Prints: RESULT <label> <our seconds> <peer seconds>
# Usage: bench/trova/bench.sh BUILD_DIR
set -uo pipefail
build="${1:?usage: bench.sh BUILD_DIR}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
prog="$build/bin/bench_trova"
[ -x "$prog" ] || { echo "bench/trova: $prog is missing" >&2; exit 1; }

ours="$("$prog" loopstep 10000000)" || exit 1
peer="$("$prog" loopstep-peer 10000000)" || exit 1
echo "RESULT loopstep $ours $peer"

ours="$("$prog" store 100000)" || exit 1
peer1000="$("$prog" store-peer 1000)" || exit 1
peer="$(awk -v s="$peer1000" 'BEGIN { printf "%.4f", s * 100 }')"
echo "RESULT store $ours $peer"

ours="$("$prog" typing 2000)" || exit 1
peer="$("$prog" typing-plain 2000)" || exit 1
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "typing: %.1f us per key stroke highlighted, %.1f us plain\n", o / 2000 * 1e6, p / 2000 * 1e6 }'
echo "RESULT typing/5000-lines $ours $peer"
