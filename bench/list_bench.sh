#!/usr/bin/env bash
# Prints an address list of N generated envelopes (default 1000) with
# quillora-print, to a PDF file and to a private CUPS queue, RUNS times each
# (default 5), and reports the median wall time of the command (until it has
# exited: the PDF written, or the job accepted by the scheduler) and the peak
# memory of its process; the same list as .xlsx and .ods spreadsheets is
# printed to a PDF file beside it. Every output is checked for a page per row. Where
# glabels-3-batch (Debian package glabels) is installed, the same rows are
# merged onto the same page with it for comparison.
# A long list of LONG_ROWS (default 100,000; 0 for none) is then read whole,
# as CSV and as both spreadsheets, printing only its first row.
# Exits 1 when a target is missed, by the CSV list or the spreadsheets: under
# 1 s for up to 1000 envelopes (1 ms an envelope beyond), under 100 MB, a
# spreadsheet within the time and memory of the CSV list, and the long
# spreadsheets read within twice the time of the long CSV list, under 100 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
runs=${2:-5}
long=${3:-100000}
max_s=$(awk -v n="$count" 'BEGIN { printf "%g", (n > 1000 ? n / 1000 : 1) }')
max_mb=100

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target list_bench >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
set +e
build/bench/list_bench "$count" "$runs" "$long" | tee "$out"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
set -e

median() { sed -n "s/^$1: *median \([0-9.]*\) s.*/\1/p" "$out"; }
peak() { sed -n "s/^$1:.*peak \([0-9.]*\) MB.*/\1/p" "$out"; }
status=0
# over WHAT VALUE LIMIT UNIT: a miss is said and remembered.
over() {
  awk -v v="$2" -v limit="$3" 'BEGIN { exit !(v > limit) }' || return 0
  echo "over target: $1 $2 $4 > $3 $4"
  status=1
}
for output in pdf cups xlsx ods; do
  over "$output median" "$(median $output)" "$max_s" s
  over "$output peak" "$(peak $output)" "$max_mb" MB
done
# A spreadsheet within the CSV list's time and memory, give or take the
# spread of repeated runs of one command (10% of the time, 5% of the memory).
for output in xlsx ods; do
  over "$output median (the CSV list's, and 10%)" "$(median $output)" "$(awk -v v="$(median pdf)" 'BEGIN { print v * 1.10 }')" s
  over "$output peak (the CSV list's, and 5%)" "$(peak $output)" "$(awk -v v="$(peak pdf)" 'BEGIN { print v * 1.05 }')" MB
done
if [ "$long" -gt 0 ]; then
  for output in long-csv long-xlsx long-ods; do
    over "$output peak" "$(peak $output)" "$max_mb" MB
  done
  for output in long-xlsx long-ods; do
    over "$output median (twice the long CSV list's)" "$(median $output)" "$(awk -v v="$(median long-csv)" 'BEGIN { print v * 2 }')" s
  done
fi
[ "$status" -eq 0 ] && echo "within targets: < $max_s s for $count envelopes, < $max_mb MB, spreadsheets as the CSV list, long ones within twice its time"
exit "$status"
