#!/usr/bin/env bash
# Fuzzes both level text readers for a bounded time; any crash, sanitizer
# report or broken round trip fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/run-fuzzer.sh fuzz_level_readers "${PWK_FUZZ_SECONDS:-60}" fuzz/seeds/level_readers
