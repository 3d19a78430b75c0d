#!/usr/bin/env bash
# A multi-config build (as Visual Studio and Xcode make): the program lands in
# bin/Release/ and must find its tiles there, and so must the tests. Built with
# Ninja Multi-Config, Release only, and the whole suite run with ctest -C Release.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh ninja-build xvfb xdotool > /dev/null
cmake -S . -B build-multi -G "Ninja Multi-Config" -DBUILD_TESTING=ON \
  -DPWK_BUILD_BENCHMARKS=OFF -DPWK_BUILD_FUZZERS=OFF > /dev/null
cmake --build build-multi --config Release -j2
test -f build-multi/bin/Release/pwkeditor
test -f build-multi/bin/Release/images/Hero.png
cd build-multi && QT_QPA_PLATFORM=offscreen ctest -C Release --output-on-failure -j2
