#!/usr/bin/env bash
# Start-up of the editor beside a bare Qt program that only shows an empty
# fixed-size QMainWindow of the same size, taken in turns in one run.
#
# For the editor the time is until its level server answers with the fresh
# level (build/bin/startup_client asks 127.0.0.1:8000 every millisecond); its
# first painted frame is shown too. For the bare program it is its first frame.
# Peak memory is the peak resident set (what `/usr/bin/time -f %M` reports),
# read at that moment. Port 8000 must be free.
#
# usage: scripts/bench-startup.sh [RUNS]     (25 by default; offscreen unless
#        QT_QPA_PLATFORM is set; BASELINE_EDITOR=path/to/pwkeditor adds an older
#        build, with an `images` folder beside it, to the same rotation)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-25}
cmake -S . -B build -DPWK_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build -j2 --target pwkeditor startup_bare startup_client > /dev/null

store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
# A settings store of its own, so the editor starts at cell size 20.
export XDG_CONFIG_HOME="$store" HOME="$store"
# Offscreen on a desktop-sized screen: on the platform's own 800 × 800 one the
# window would open at a smaller cell size that fits it.
if [ -z "${QT_QPA_PLATFORM:-}" ]; then
  printf '{"screens": [{"name": "offscreen", "width": 3840, "height": 2160}]}\n' > "$store/screens.json"
  export QT_QPA_PLATFORM="offscreen:configfile=$store/screens.json"
fi
unset PWK_EXIT_AFTER_FIRST_PAINT PWK_REPORT_FIRST_PAINT

# One measurement: "first-frame-us F served-us S peak-kib P". A run that fails
# (port 8000 taken for a moment) is tried again a few times.
measure() {
  local attempt
  for attempt in 1 2 3 4 5; do
    build/bin/startup_client "$@" 2> "$store/error" && return 0
    sleep 1
  done
  echo "bench-startup: $(cat "$store/error")" >&2
  exit 1
}

# The editor's window size, from one run that also warms the file cache.
size=$(PWK_EXIT_AFTER_FIRST_PAINT=1 build/bin/pwkeditor 2> /dev/null | awk '/^first-paint-us /{ print $3 }')
width=${size%x*} height=${size#*x}

programs=(editor bare)
[ -n "${BASELINE_EDITOR:-}" ] && programs+=(baseline)
run() {
  case $1 in
    editor) measure --level build/bin/pwkeditor ;;
    baseline) measure --level "$BASELINE_EDITOR" ;;
    bare) measure build/bin/startup_bare "$width" "$height" ;;
  esac
}
for p in "${programs[@]}"; do run "$p" > /dev/null; done

results="$store/results"
: > "$results"
for ((i = 0; i < runs; i++)); do
  for p in "${programs[@]}"; do
    echo "$p $(run "$p")" >> "$results"
  done
done

awk -v runs="$runs" -v size="$size" -v platform="${QT_QPA_PLATFORM%%:*}" '
  function median(list,    n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {
    frame[$1] = frame[$1] " " $3
    if ($5 != "-") served[$1] = served[$1] " " $5
    peak[$1] = peak[$1] " " $7
  }
  END {
    printf "window %s (cell size 20), platform %s, %d alternating runs of each, medians\n\n", size, platform, runs
    printf "%-34s %10s %12s\n", "", "time (ms)", "peak (MiB)"
    bare_t = median(frame["bare"]) / 1000; bare_m = median(peak["bare"]) / 1024
    n = split("editor baseline", names, " ")
    for (k = 1; k <= n; k++) {
      p = names[k]
      if (!(p in frame)) continue
      label = (p == "editor") ? "pwkeditor" : "baseline pwkeditor"
      t[p] = median(served[p]) / 1000; m[p] = median(peak[p]) / 1024
      printf "%-34s %10.1f %12.1f\n", label ", level served", t[p], m[p]
      printf "%-34s %10.1f\n", label ", first frame", median(frame[p]) / 1000
    }
    printf "%-34s %10.1f %12.1f\n", "startup_bare, first frame", bare_t, bare_m
    printf "\n%-34s %10s %12s\n", "ratio to startup_bare", "time", "peak"
    for (k = 1; k <= n; k++) {
      p = names[k]
      if (!(p in t)) continue
      label = (p == "editor") ? "pwkeditor" : "baseline pwkeditor"
      printf "%-34s %9.2fx %11.2fx\n", label, t[p] / bare_t, m[p] / bare_m
    }
    printf "%-34s %9sx %11sx\n", "goal", "<= 1.30", "<= 1.20"
  }' "$results"
