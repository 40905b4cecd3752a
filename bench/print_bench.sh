#!/usr/bin/env bash
# Prints N envelopes (default 50) through the real printing service to a
# private CUPS queue and reports milliseconds per envelope (median, from the
# command to the job accepted by the scheduler) and peak memory. Exits 1 when
# a target is missed: under 50 ms per envelope, under 80 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-50}
max_ms=50
max_mb=80

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target print_bench >/dev/null

report=$(mktemp)
trap 'rm -f "$report"' EXIT
/usr/bin/time -v -o "$report" build/bench/print_bench "$count" | tee "$report.out"
output=$(cat "$report.out")
rm -f "$report.out"

median=$(sed -n 's/^median: \([0-9.]*\) ms.*/\1/p' <<<"$output")
# The largest process of the run: the printing process, or cupsd if bigger.
peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$report")
peak_mb=$(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }')
echo "peak (time -v): $peak_mb MB"

status=0
awk -v v="$median" -v max="$max_ms" 'BEGIN { exit !(v < max) }' || { echo "over target: median $median ms >= $max_ms ms"; status=1; }
awk -v v="$peak_mb" -v max="$max_mb" 'BEGIN { exit !(v < max) }' || { echo "over target: peak $peak_mb MB >= $max_mb MB"; status=1; }
[ "$status" -eq 0 ] && echo "within targets: < $max_ms ms per envelope, < $max_mb MB"
exit "$status"
