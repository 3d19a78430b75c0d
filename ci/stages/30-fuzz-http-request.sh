#!/usr/bin/env bash
# Fuzzes the level server's request-head parser for a minute (ASan + UBSan);
# any crash, sanitizer report or broken invariant fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/run-fuzzer.sh fuzz_http_request 60 fuzz/seeds/http_request
