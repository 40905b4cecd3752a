#!/usr/bin/env bash
# quillora-print against the floor: a bare Qt program (bench/bare_print.cpp)
# that draws the same texts at the same places in the same installed face to
# a PDF file through QPrinter. The two run in turn, pair by pair, for the
# settings' own envelope and for an address list of N generated envelopes
# (default 1000), PAIRS pairs each (default 11; three times as many for the
# single envelope), and the median ratio of their wall times is reported.
# Both outputs are checked for the same pages, words and embedded fonts.
# Exits 1 when a ratio is over 1.25x the floor.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
pairs=${2:-11}

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target floor_bench >/dev/null

exec build/bench/floor_bench "$count" "$pairs" 1.25
