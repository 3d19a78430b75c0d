#!/usr/bin/env bash
# Builds and runs every benchmark (offscreen), then the start-up comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DPWK_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build -j2 > /dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for bench in build/bin/bench_*; do
  "$bench" 2> /dev/null | grep -E '^RESULT|per iteration'
done
scripts/bench-startup.sh
