#!/usr/bin/env bash
# Builds the editor and photographs its real window offscreen with a sample
# level open, for the README: docs/screenshot.png.
#   scripts/screenshot.sh [LEVEL] [CELL_SIZE] [OUTPUT]
set -euo pipefail
cd "$(dirname "$0")/.."
level=${1:-levels/portal-hop.txt}
cell_size=${2:-20}
output=${3:-docs/screenshot.png}
cmake -S . -B build > /dev/null
cmake --build build -j2 --target pwk_screenshot > /dev/null
mkdir -p "$(dirname "$output")"
QT_QPA_PLATFORM=offscreen build/bin/pwk_screenshot "$level" "$output" "$cell_size" 20,9
echo "wrote $output"
