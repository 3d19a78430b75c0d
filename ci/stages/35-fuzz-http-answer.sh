#!/usr/bin/env bash
# Fuzzes the cloud client's answer parser for a minute (ASan + UBSan);
# any crash, sanitizer report or broken invariant fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/run-fuzzer.sh fuzz_http_answer 60 fuzz/seeds/http_answer
