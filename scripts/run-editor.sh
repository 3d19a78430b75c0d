#!/usr/bin/env bash
# Installs the build's needs, builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j2 --target pwkeditor
exec build/bin/pwkeditor "$@"
