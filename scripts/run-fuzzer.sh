#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time.
# usage: scripts/run-fuzzer.sh fuzz_NAME SECONDS [SEED_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1 seconds=$2 seeds=${3:-}
scripts/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPWK_BUILD_FUZZERS=ON -DBUILD_TESTING=OFF -DPWK_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build build-fuzz -j2 --target "$name" > /dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
[ -n "$seeds" ] && cp -r "$seeds"/. "$corpus"/
# A finding makes libFuzzer exit non-zero, which fails the stage.
build-fuzz/bin/"$name" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
  "$corpus" 2>&1 | tail -n 15
