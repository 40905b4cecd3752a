#!/usr/bin/env bash
# Prints an address list of N generated envelopes (default 1000) with
# quillora-print, to a PDF file and to a private CUPS queue, RUNS times each
# (default 5), and reports the median wall time of the command (until it has
# exited: the PDF written, or the job accepted by the scheduler) and the peak
# memory of its process; the same list as .xlsx and .ods spreadsheets is
# printed to a PDF file beside it. Every output is checked for a page per row. Where
# glabels-3-batch (Debian package glabels) is installed, the same rows are
# merged onto the same page with it for comparison.
# Exits 1 when a target is missed, by the CSV list or the spreadsheets: under
# 1 s for up to 1000 envelopes (1 ms an envelope beyond), under 100 MB, and a
# spreadsheet within the time and memory of the CSV list.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
runs=${2:-5}
max_s=$(awk -v n="$count" 'BEGIN { printf "%g", (n > 1000 ? n / 1000 : 1) }')
max_mb=100

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target list_bench >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
set +e
build/bench/list_bench "$count" "$runs" | tee "$out"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
set -e

status=0
for output in pdf cups xlsx ods; do
  median=$(sed -n "s/^$output: *median \([0-9.]*\) s.*/\1/p" "$out")
  peak=$(sed -n "s/^$output:.*peak \([0-9.]*\) MB.*/\1/p" "$out")
  awk -v v="$median" -v max="$max_s" 'BEGIN { exit !(v < max) }' ||
    { echo "over target: $output median $median s >= $max_s s"; status=1; }
  awk -v v="$peak" -v max="$max_mb" 'BEGIN { exit !(v < max) }' ||
    { echo "over target: $output peak $peak MB >= $max_mb MB"; status=1; }
done
# A spreadsheet within the CSV list's time and memory, give or take the
# spread of repeated runs of one command (10% of the time, 5% of the memory).
csv_median=$(sed -n "s/^pdf: *median \([0-9.]*\) s.*/\1/p" "$out")
csv_peak=$(sed -n "s/^pdf:.*peak \([0-9.]*\) MB.*/\1/p" "$out")
for output in xlsx ods; do
  median=$(sed -n "s/^$output: *median \([0-9.]*\) s.*/\1/p" "$out")
  peak=$(sed -n "s/^$output:.*peak \([0-9.]*\) MB.*/\1/p" "$out")
  awk -v v="$median" -v csv="$csv_median" 'BEGIN { exit !(v <= csv * 1.10) }' ||
    { echo "over the CSV list: $output median $median s > $csv_median s"; status=1; }
  awk -v v="$peak" -v csv="$csv_peak" 'BEGIN { exit !(v <= csv * 1.05) }' ||
    { echo "over the CSV list: $output peak $peak MB > $csv_peak MB"; status=1; }
done
[ "$status" -eq 0 ] && echo "within targets: < $max_s s for $count envelopes, < $max_mb MB, spreadsheets as the CSV list"
exit "$status"
