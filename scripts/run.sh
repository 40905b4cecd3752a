#!/usr/bin/env bash
# Installs what is missing, builds the window (only what it needs, no tests),
# and starts Quillora; arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target quillora
exec build/src/app/quillora "$@"
