#!/usr/bin/env bash
# The window's end, from its close to the end of its process, under Xvfb on
# a private CUPS queue with a driver description: without a job, after a
# job followed to completion, and with a job still followed; then with the
# scheduler stopped, at the session's end. Targets: under 500 ms, and under
# 1500 ms with the scheduler stopped.
#   bench/exit_bench.sh [RUNS [MODEL]]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target quillora_exit_probe exit_bench >/dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/exit_bench build/tests/app/quillora_exit_probe "$runs" ${2:+"$2"}
