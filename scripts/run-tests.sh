#!/usr/bin/env bash
# Installs the build's needs, builds everything and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
# Xvfb and xdotool for the tests that drive the real program on an X server;
# a session bus and the accessibility bus for the one that listens as a screen reader.
scripts/install-deps.sh xvfb xauth xdotool dbus at-spi2-core
cmake -S . -B build -DBUILD_TESTING=ON
cmake --build build -j2
cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
