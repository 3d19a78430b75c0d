#!/usr/bin/env bash
# Where the editor's start-up goes beyond startup_chrome (the same window with
# the editor's menus and status bar), counted so that other work on the machine
# does not change the figures: the instructions each program runs until its
# first painted frame, every thread together (valgrind's callgrind), and its
# resident memory at that frame by mapping (/proc/PID/smaps).
#
# Prints, for startup_bare, startup_chrome and pwkeditor, the instructions to
# the first frame; for the editor beside the chrome window, the inclusive
# instructions of the start-up's main parts; then the resident memory of both
# at the first frame and the mappings that differ most. The callgrind files and
# the smaps copies stay in build/startup-profile/ for callgrind_annotate,
# kcachegrind and the like.
#
# usage: scripts/profile-startup.sh   (Linux; needs valgrind; a few minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
# A network of its own, as scripts/bench-startup.sh takes one: port 8000 free.
if [ -z "${PWK_BENCH_OWN_NET:-}" ] && command -v unshare > /dev/null \
   && unshare -rn true 2> /dev/null; then
  PWK_BENCH_OWN_NET=1 exec unshare -rn "$0" "$@"
fi
if [ -n "${PWK_BENCH_OWN_NET:-}" ]; then
  ip link set lo up
  ip addr add 192.0.2.2/32 dev lo
  ip route add default dev lo src 192.0.2.2
fi
command -v valgrind > /dev/null || { echo "profile-startup: valgrind is needed" >&2; exit 2; }
cmake -S . -B build -DPWK_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build -j2 --target pwkeditor startup_bare startup_chrome > /dev/null

out=build/startup-profile
rm -rf "$out"
mkdir -p "$out/settings"
export XDG_CONFIG_HOME="$PWD/$out/settings" HOME="$PWD/$out/settings"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
unset PWK_REPORT_FIRST_PAINT
size=$(PWK_EXIT_AFTER_FIRST_PAINT=1 build/bin/pwkeditor 2> /dev/null | awk '/^first-paint-us /{ print $3 }')
width=${size%x*} height=${size#*x}

command_of() {
  case $1 in
    bare) echo build/bin/startup_bare "$width" "$height" ;;
    chrome) echo build/bin/startup_chrome "$width" "$height" ;;
    editor) echo build/bin/pwkeditor ;;
  esac
}

# Instructions until the programs quit after their first frame: the profile
# is written just before the quit.
for p in bare chrome editor; do
  PWK_EXIT_AFTER_FIRST_PAINT=1 valgrind --tool=callgrind --dump-before='QCoreApplication::exit*' \
    --callgrind-out-file="$out/$p.callgrind" $(command_of "$p") > "$out/$p.log" 2>&1
  mv "$out/$p.callgrind.1" "$out/$p.frame.callgrind"
  rm -f "$out/$p.callgrind"
  callgrind_annotate --inclusive=yes --threshold=100 "$out/$p.frame.callgrind" \
    > "$out/$p.inclusive.txt" 2> /dev/null
done

# Resident memory at the first frame, by mapping, of a program left running.
smaps_at_first_frame() {
  local p=$1 pid line
  coproc PROGRAM { PWK_REPORT_FIRST_PAINT=1 exec $(command_of "$p") 2> /dev/null; }
  pid=$PROGRAM_PID
  while read -r line <&"${PROGRAM[0]}"; do
    case $line in first-paint-us*) break ;; esac
  done
  cp "/proc/$pid/smaps" "$out/$p.smaps"
  kill "$pid"
  wait "$pid" 2> /dev/null || true
}
smaps_at_first_frame chrome
smaps_at_first_frame editor

awk -v out="$out" '
  function instructions(p,    f, line, n) {
    f = out "/" p ".frame.callgrind"
    while ((getline line < f) > 0)
      if (line ~ /^summary:/) { split(line, n, " "); close(f); return n[2] }
    close(f); return 0
  }
  # The first inclusive count of a function whose name holds `what`.
  function part(p, what,    f, line, n) {
    f = out "/" p ".inclusive.txt"
    while ((getline line < f) > 0)
      if (index(line, what)) { split(line, n, " "); gsub(",", "", n[1]); close(f); return n[1] }
    close(f); return 0
  }
  # Resident KiB by mapped file; anonymous mappings as one entry each kind.
  function resident(p, into,    f, line, name, total) {
    f = out "/" p ".smaps"
    while ((getline line < f) > 0) {
      if (line ~ /^[0-9a-f]+-[0-9a-f]+ /) {
        name = (split(line, w, " ") >= 6) ? w[6] : "[anonymous]"
        sub(/.*\//, "", name)
      } else if (line ~ /^Rss:/) {
        split(line, w, " "); into[name] += w[2]; total += w[2]
      }
    }
    close(f); return total
  }
  BEGIN {
    printf "instructions to the first frame (millions, all threads)\n"
    n = split("bare chrome editor", names, " ")
    for (k = 1; k <= n; k++) total[names[k]] = instructions(names[k])
    for (k = 1; k <= n; k++)
      printf "  %-16s %8.1f  %5.2fx chrome\n", names[k], total[names[k]] / 1e6, total[names[k]] / total["chrome"]
    printf "\nparts (millions, inclusive)                  chrome   editor\n"
    m = split("rtld.c:_dl_start |dynamic linking before main;" \
              "QApplication::QApplication|QApplication;" \
              "dlopen@@|plugins loaded;" \
              "populateFontDatabase|font database;" \
              "image_files::read(|tile and icon files read;" \
              "finish_loading_pixmaps|tiles made pixmaps;" \
              "_start_server|level server started;" \
              "PWKEditor::PWKEditor|window built;" \
              "QWidgetRepaintManager::paintAndFlush|first paint;" \
              "LevelWidget::paintEvent|  of it the canvas", parts, ";")
    for (k = 1; k <= m; k++) {
      split(parts[k], pair, "|")
      c = part("chrome", pair[1]); e = part("editor", pair[1])
      printf "  %-40s %8s %8s\n", pair[2], c ? sprintf("%.1f", c / 1e6) : "-", e ? sprintf("%.1f", e / 1e6) : "-"
    }
    c = resident("chrome", rc); e = resident("editor", re)
    printf "\nresident at the first frame (MiB): chrome %.1f, editor %.1f, %.2fx\n", c / 1024, e / 1024, e / c
    printf "mappings that differ most (KiB)              chrome   editor\n"
    for (name in re) seen[name] = 1
    for (name in rc) seen[name] = 1
    for (name in seen) { d = re[name] - rc[name]; if (d * d >= 64 * 64) diff[name] = d }
    for (k = 0; k < 16; k++) {
      best = ""; for (name in diff) if (best == "" || diff[name] > diff[best]) best = name
      if (best == "") break
      printf "  %-40s %8d %8d\n", best, rc[best], re[best]; delete diff[best]
    }
    printf "\nfiles: %s/\n", out
  }'
