#!/usr/bin/env bash
# Installs the build's needs, builds everything and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
# Xvfb and xdotool for the tests that drive the real program on an X server.
scripts/install-deps.sh xvfb xdotool
cmake -S . -B build -DBUILD_TESTING=ON
cmake --build build -j2
cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
