#!/usr/bin/env bash
# Start-up of the editor beside two plain Qt programs of the same fixed window
# size, taken in turns in one run: startup_bare, an empty QMainWindow, and
# startup_chrome, the same window with the editor's menus and status bar.
#
# Every program is timed as a whole process to its first painted frame; the
# editor also until its level server answers with the fresh level
# (build/bin/startup_client asks 127.0.0.1:8000 every millisecond, beside every
# program alike). Peak memory is the peak resident set (what
# `/usr/bin/time -f %M` reports), read once the program has been measured.
# On Linux the run takes a network of its own (a private network namespace
# through `unshare`, with loopback and a default route, so the editor finds an
# address as it does on a real network), where port 8000 is always free and no
# other program's traffic reaches it; elsewhere, or with PWK_BENCH_SHARED_NET=1,
# port 8000 must be free. The machine's load average is printed before and
# after: other work on the machine slows every program of a round alike, but
# not always evenly.
#
# usage: scripts/bench-startup.sh [RUNS]     (25 by default; offscreen unless
#        QT_QPA_PLATFORM is set; BASELINE_EDITOR=path/to/pwkeditor adds an older
#        build, with an `images` folder beside it, to the same rotation)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${PWK_BENCH_SHARED_NET:-}" ] && [ -z "${PWK_BENCH_OWN_NET:-}" ] \
   && command -v unshare > /dev/null && unshare -rn true 2> /dev/null; then
  PWK_BENCH_OWN_NET=1 exec unshare -rn "$0" "$@"
fi
if [ -n "${PWK_BENCH_OWN_NET:-}" ]; then
  ip link set lo up
  ip addr add 192.0.2.2/32 dev lo
  ip route add default dev lo src 192.0.2.2
fi
runs=${1:-25}
cmake -S . -B build -DPWK_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build -j2 --target pwkeditor startup_bare startup_chrome startup_client > /dev/null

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

programs=(editor chrome bare)
[ -n "${BASELINE_EDITOR:-}" ] && programs+=(baseline)
run() {
  case $1 in
    editor) measure --level build/bin/pwkeditor ;;
    baseline) measure --level "$BASELINE_EDITOR" ;;
    bare) measure build/bin/startup_bare "$width" "$height" ;;
    chrome) measure build/bin/startup_chrome "$width" "$height" ;;
  esac
}
for p in "${programs[@]}"; do run "$p" > /dev/null; done

load_before=$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo unknown)
results="$store/results"
: > "$results"
for ((i = 0; i < runs; i++)); do
  for p in "${programs[@]}"; do
    echo "$p $(run "$p")" >> "$results"
  done
done

load_after=$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo unknown)

awk -v runs="$runs" -v size="$size" -v platform="${QT_QPA_PLATFORM%%:*}" \
    -v load="$load_before / $load_after" -v cores="$(getconf _NPROCESSORS_ONLN)" '
  function median(list,    n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  function verdict(ratio, goal) { return ratio <= goal ? "met" : "MISSED" }
  {
    frame[$1] = frame[$1] " " $3
    if ($5 != "-") served[$1] = served[$1] " " $5
    peak[$1] = peak[$1] " " $7
  }
  END {
    printf "window %s (cell size 20), platform %s, %d alternating runs of each, medians\n", size, platform, runs
    printf "load average (1, 5, 15 min) before / after: %s, on %d cores\n\n", load, cores
    printf "%-34s %10s %12s\n", "", "time (ms)", "peak (MiB)"
    n = split("bare chrome editor baseline", names, " ")
    label["bare"] = "startup_bare"; label["chrome"] = "startup_chrome"
    label["editor"] = "pwkeditor"; label["baseline"] = "baseline pwkeditor"
    for (k = 1; k <= n; k++) {
      p = names[k]
      if (!(p in frame)) continue
      t[p] = median(frame[p]) / 1000; m[p] = median(peak[p]) / 1024
      printf "%-34s %10.1f %12.1f\n", label[p] ", first frame", t[p], m[p]
      if (p in served) {
        s[p] = median(served[p]) / 1000
        printf "%-34s %10.1f\n", label[p] ", level served", s[p]
      }
    }
    printf "\n%-34s %10s %8s %8s\n", "ratio", "", "goal", ""
    for (k = 3; k <= n; k++) {
      p = names[k]
      if (!(p in t)) continue
      r = t[p] / t["chrome"]
      printf "%-34s %9.2fx %7s %8s\n", label[p] " frame / chrome frame", r, "<= 1.25", verdict(r, 1.25)
      r = m[p] / m["chrome"]
      printf "%-34s %9.2fx %7s %8s\n", label[p] " peak / chrome peak", r, "<= 1.10", verdict(r, 1.10)
      r = s[p] / t["bare"]
      printf "%-34s %9.2fx %7s %8s\n", label[p] " served / bare frame", r, "<= 1.00", verdict(r, 1.00)
    }
  }' "$results"
