#!/usr/bin/env bash
# Runs the level server's tests in a ThreadSanitizer build of their own; any
# report fails the stage. These tests feed the server from sources guarded by
# std::mutex, which TSan sees. What it checks is our side of the threads: the
# sources called on the server's thread against changes on the test's thread,
# the handler's reads, and the hand-over at start and stop. The sockets and the
# server's event loop run inside Qt, which Debian does not build with TSan:
# races there are out of its sight. The window's tests stay out: the window guards
# its level with QRecursiveMutex, whose locking happens inside Qt, which Debian
# does not build with TSan, so TSan could not see that lock and would report
# races that the lock prevents.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
cmake -S . -B build-tsan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DBUILD_TESTING=ON -DPWK_BUILD_BENCHMARKS=OFF -DPWK_BUILD_FUZZERS=OFF > /dev/null
# The build runs tools of its own (tile_art draws the tiles with QPainter, whose
# raster engine fills on Qt's thread pool, out of TSan's sight): they are not what
# this stage checks, so nothing they do is reported.
TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan -j2 --target test_level_server > /dev/null
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/ci/tsan.supp"
export QT_QPA_PLATFORM=offscreen
run=(build-tsan/bin/test_level_server)
# TSan's fixed memory layout clashes with strong address randomisation on some
# kernels; running without randomisation avoids that.
if setarch "$(uname -m)" -R true 2> /dev/null; then
  run=(setarch "$(uname -m)" -R "${run[@]}")
fi
timeout 600 "${run[@]}" -silent
