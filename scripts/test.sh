#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for
# use, once under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The house style of .clang-format, before anything is built.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# Every build fails on a compiler warning.
jobs=$(nproc)
cmake -S . -B build -G Ninja -DQUILLORA_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The Release build is only built: its optimiser finds other warnings.
cmake -S . -B build-release -G Ninja -DQUILLORA_WERROR=ON -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "$jobs"

cmake -S . -B build-asan -G Ninja -DQUILLORA_WERROR=ON -DQUILLORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -d fuzz ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUILLORA_WERROR=ON -DQUILLORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-fuzz -j "$jobs"
  ctest --test-dir build-fuzz --output-on-failure
fi
