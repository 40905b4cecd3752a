#!/usr/bin/env bash
# Start-up of the window on Qt's offscreen platform: the time from process
# start until the window is shown and the event loop idle (to 10 ms, the
# kernel's clock tick), and the peak memory of the whole run. Runs the exit
# probe, the program's own main() with a hook that reports at that moment
# and then closes the window, RUNS times.
# Targets: under 250 ms and under 80 MB.
#   bench/startup_bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target quillora_exit_probe >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for _ in $(seq "$runs"); do
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$scratch/peak_kb" \
    build/tests/app/quillora_exit_probe "$scratch/QLR0.ini" close >"$scratch/report" 2>/dev/null
  echo "$(awk '$1 == "startup_ms" { print $2 }' "$scratch/report") $(cat "$scratch/peak_kb")"
done | sort -n | awk '
  { ms[NR] = $1; if ($2 > peak) peak = $2 }
  END {
    printf "%d runs\n", NR
    printf "start to shown and idle: median %d ms, slowest %d ms (target under 250 ms)\n", ms[int((NR + 1) / 2)], ms[NR]
    printf "peak memory: %.1f MB at most (target under 80 MB)\n", peak / 1024
  }'
