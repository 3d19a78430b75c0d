#!/usr/bin/env bash
# Start-up to the first painted frame: the editor beside a bare Qt program that
# only shows an empty fixed-size QMainWindow of the same size, taken in turns in
# one run. Each program, with PWK_EXIT_AFTER_FIRST_PAINT set, prints the time of
# its first frame and quits.
# usage: scripts/bench-startup.sh [RUNS]    (offscreen unless QT_QPA_PLATFORM is set)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
cmake -S . -B build -DPWK_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build -j2 --target pwkeditor startup_bare > /dev/null

store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
# A settings store of its own, so the editor starts at cell size 20.
export XDG_CONFIG_HOME="$store" HOME="$store"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export PWK_EXIT_AFTER_FIRST_PAINT=1

# Runs a program; prints "microseconds-to-first-frame WIDTHxHEIGHT".
measure() {
  local start line
  start=$(date +%s%6N)
  line=$("$@" 2> /dev/null | grep '^first-paint-us ')
  set -- $line
  echo "$(( $2 - start )) $3"
}

median_ms() {
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                   printf "median %.1f ms, best %.1f ms, worst %.1f ms (%d runs)\n", m / 1000, v[1] / 1000, v[NR] / 1000, NR }'
}

# One run of each to warm the file cache, and to learn the editor's window size.
read -r _ size < <(measure build/bin/pwkeditor)
measure build/bin/startup_bare "${size%x*}" "${size#*x}" > /dev/null

editor=() bare=()
for ((i = 0; i < runs; i++)); do
  read -r t _ < <(measure build/bin/pwkeditor); editor+=("$t")
  read -r t _ < <(measure build/bin/startup_bare "${size%x*}" "${size#*x}"); bare+=("$t")
done
echo "window ${size} (cell size 20), platform ${QT_QPA_PLATFORM}"
echo "pwkeditor:    $(printf '%s\n' "${editor[@]}" | median_ms)"
echo "startup_bare: $(printf '%s\n' "${bare[@]}" | median_ms)"
