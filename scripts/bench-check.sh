#!/usr/bin/env bash
# `pwkeditor --check` over generated level packs of growing size: wall time,
# files per second and peak memory (the maximum resident set size that
# /usr/bin/time reports). One level in ten fails a check, so both kinds of line
# are printed. Peak memory should stay flat as the pack grows.
# Then `--check --json` against `--check` over the sample levels in levels/
# and 3,000 generated files, in turns, JSON_RUNS times each (default 9): their
# medians and the ratio, held to its goal of at most 2.
# usage: scripts/bench-check.sh [COUNT...]    (default: 1 100 1000 10000; best of 3 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 100 1000 10000)
command -v /usr/bin/time > /dev/null || { echo "needs /usr/bin/time (apt-get install time)"; exit 1; }
cmake -S . -B build > /dev/null
cmake --build build -j2 --target pwkeditor > /dev/null
editor=$PWD/build/bin/pwkeditor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No display and no platform: checking needs neither.
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
export HOME="$work" XDG_CONFIG_HOME="$work"

# A level of width 40 with a bear, a door, some bricks and (in `good`) a candy.
row() { printf '%-40sX\n' "$1"; }
level() {
  local candy=$1 r
  for ((r = 0; r < 18; r++)); do
    case $r in
      2) row "   $candy" ;;
      10) row "          D   P" ;;
      17) row "****************************************" ;;
      *) row "" ;;
    esac
  done
  printf 'bonusTimer=180\nsurvivalBonus=100\n'
}
good=$(level G)
bad=$(level ' ')

printf '%8s %10s %12s %14s\n' files seconds files/s "peak RSS KiB"
for n in "${counts[@]}"; do
  pack="$work/pack$n"
  mkdir "$pack"
  for ((i = 0; i < n; i++)); do
    printf -v name 'level%06d.txt' "$i"
    if ((i % 10 == 9)); then printf '%s\n' "$bad"; else printf '%s\n' "$good"; fi > "$pack/$name"
  done
  best_ns=0 peak=0
  for round in 1 2 3; do
    start=$(date +%s%N)
    (cd "$pack" && /usr/bin/time -f '%M' -o "$work/rss" "$editor" --check level*.txt > "$work/out") || true
    ns=$(( $(date +%s%N) - start ))
    [ "$(wc -l < "$work/out")" -eq "$n" ] || { echo "expected $n lines"; exit 1; }
    rss=$(tail -n 1 "$work/rss")
    if ((best_ns == 0 || ns < best_ns)); then best_ns=$ns; fi
    if ((rss > peak)); then peak=$rss; fi
  done
  awk -v n="$n" -v ns="$best_ns" -v rss="$peak" \
    'BEGIN { s = ns / 1e9; printf "%8d %10.3f %12.0f %14d\n", n, s, n / s, rss }'
  rm -rf "$pack"
done

# --check --json against --check: the same files, one run of each in turn.
runs=${JSON_RUNS:-9}
pack="$work/json-pack"
mkdir "$pack"
cp levels/*.txt "$pack/"
for ((i = 0; i < 3000; i++)); do
  printf -v name 'level%06d.txt' "$i"
  if ((i % 10 == 9)); then printf '%s\n' "$bad"; else printf '%s\n' "$good"; fi > "$pack/$name"
done
files=$(ls "$pack" | wc -l)
: > "$work/plain.ns"
: > "$work/json.ns"
for ((round = 0; round < runs; round++)); do
  for mode in plain json; do
    args=(--check)
    [ "$mode" = json ] && args+=(--json)
    start=$(date +%s%N)
    (cd "$pack" && "$editor" "${args[@]}" *.txt > "$work/out.$mode") || true
    echo $(( $(date +%s%N) - start )) >> "$work/$mode.ns"
  done
done
[ "$(wc -l < "$work/out.plain")" -eq "$files" ] || { echo "--check: expected $files lines"; exit 1; }
[ "$(wc -l < "$work/out.json")" -eq $((files + 2)) ] || { echo "--check --json: expected $((files + 2)) lines"; exit 1; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
plain=$(median "$work/plain.ns")
json=$(median "$work/json.ns")
echo
echo "--check --json against --check: $files files (levels/ and 3000 generated), median of $runs runs"
awk -v p="$plain" -v j="$json" 'BEGIN {
  printf "%-16s %10.3f s\n%-16s %10.3f s\n", "--check", p / 1e9, "--check --json", j / 1e9
  printf "ratio %.2f (goal: at most 2.00)\n", j / p
  exit (j / p <= 2) ? 0 : 1 }'
