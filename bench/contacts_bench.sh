#!/usr/bin/env bash
# Imports COUNT generated contacts (default 100000) from a vCard file into a
# fresh SQLite address book and searches at each keystroke of a few typed
# words (pinyin in full and by initials, Chinese, digits, a group, nothing
# found); reports the import's time, the first search's (which reads every
# contact's search key, as the window does on opening the book), each
# keystroke's search and the peak memory.
# Exits 1 when a keystroke's search takes 50 ms or more.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
max_ms=50

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target contacts_bench >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
build/bench/contacts_bench "$count" | tee "$out"
slowest=$(sed -n 's/^keystrokes:.*slowest \([0-9.]*\) ms/\1/p' "$out")
if awk -v v="$slowest" -v limit="$max_ms" 'BEGIN { exit !(v >= limit) }'; then
  echo "over target: a keystroke's search took $slowest ms >= $max_ms ms"
  exit 1
fi
echo "within target: every keystroke's search under $max_ms ms on $count contacts"
