#!/usr/bin/env bash
# Load comparison of GET /pklevel.txt, one connection per request, on loopback:
# the editor's level server beside nginx (one worker process) and Python's
# http.server, all serving the same bytes, measured with wrk in one run.
# Installs wrk and nginx with apt-get when they are missing.
# The servers take turns over several rounds, so that load from elsewhere on
# the machine falls on all of them alike; the summary gives each one's median
# round (by throughput).
# usage: scripts/bench-level-server.sh [SECONDS] [CONNECTIONS] [ROUNDS]
#        (BASELINE_SERVE_LEVEL=path/to/serve_level adds an older build's server
#        to the same rotation; PLAY_START=COL,ROW serves the level with the
#        bear put in that cell, as Play from Here does)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
connections=${2:-32}
rounds=${3:-3}
level_port=18080 nginx_port=18081 python_port=18082 baseline_port=18083

need=()
command -v wrk > /dev/null || need+=(wrk)
command -v nginx > /dev/null || [ -x /usr/sbin/nginx ] || need+=(nginx)
command -v python3 > /dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${need[@]}" > /dev/null
fi
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
python_bin=/usr/bin/python3
[ -x "$python_bin" ] || python_bin=$(command -v python3)

cmake -S . -B build -DPWK_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build -j2 --target serve_level > /dev/null

work=$(mktemp -d)
chmod 755 "$work" # nginx's worker runs as an unprivileged user
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wait_for_port() {
  for _ in $(seq 100); do
    (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null && return 0
    sleep 0.1
  done
  echo "nothing listens on port $1" >&2
  return 1
}

build/bin/serve_level "$level_port" ${PLAY_START:+"$PLAY_START"} > "$work/serve_level.log" &
pids+=($!)
level_pid=$!
wait_for_port "$level_port"
servers=(level)
if [ -n "${BASELINE_SERVE_LEVEL:-}" ]; then
  "$BASELINE_SERVE_LEVEL" "$baseline_port" > "$work/baseline.log" &
  pids+=($!)
  baseline_pid=$!
  wait_for_port "$baseline_port"
  servers+=(baseline)
fi

# The same bytes for the other two servers.
mkdir -p "$work/www"
"$python_bin" - "$level_port" "$work/www/pklevel.txt" << 'EOF'
import sys, urllib.request
body = urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/pklevel.txt").read()
open(sys.argv[2], "wb").write(body)
EOF
chmod 644 "$work/www/pklevel.txt"

cat > "$work/nginx.conf" << EOF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
  }
}
EOF
"$nginx_bin" -p "$work" -c "$work/nginx.conf" 2> "$work/nginx-start.log" &
pids+=($!)
nginx_master=$!
wait_for_port "$nginx_port"
nginx_pid=$(pgrep -P "$nginx_master" | head -n 1) # the one worker

"$python_bin" -m http.server "$python_port" --bind 127.0.0.1 --directory "$work/www" \
  > /dev/null 2>&1 &
pids+=($!)
python_pid=$!
wait_for_port "$python_port"

# Latency as wrk gives it: in ms, whatever unit it printed.
to_ms() {
  awk -v v="$1" 'BEGIN {
    n = v + 0
    if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n += 0; else if (v ~ /s$/) n *= 1000
    printf "%.2f", n }'
}

# CPU time a process has used, user and system, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

run() {
  local name=$1 port=$2 pid=$3
  local url="http://127.0.0.1:$port/pklevel.txt"
  wrk -t1 -c"$connections" -d1s -H "Connection: close" "$url" > /dev/null # warm-up
  local out before after
  before=$(cpu_ticks "$pid")
  out=$(wrk -t1 -c"$connections" -d"${seconds}s" --latency -H "Connection: close" "$url")
  after=$(cpu_ticks "$pid")
  local rps cpu p50 p99 errors bad
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<< "$out")
  p50=$(to_ms "$(awk '$1 == "50%" {print $2}' <<< "$out")")
  p99=$(to_ms "$(awk '$1 == "99%" {print $2}' <<< "$out")")
  errors=$(awk '/Socket errors:/ {sub(/.*Socket errors: /, ""); print}' <<< "$out")
  bad=$(awk '/Non-2xx/ {print $NF}' <<< "$out")
  # Server CPU per request, in microseconds: less at the mercy of other load than throughput.
  cpu=$(awk -v t=$(( after - before )) -v hz="$(getconf CLK_TCK)" -v r="$rps" -v s="$seconds" \
    'BEGIN { printf "%.1f", t / hz * 1e6 / (r * s) }')
  local line
  line=$(printf "%-20s %12s %12s %12s %12s   %s" "$name" "$rps" "$p50" "$p99" "$cpu" \
    "${errors:+socket errors: $errors }${bad:+non-2xx: $bad}")
  echo "$line"
  echo "$line" >> "$work/results-${port}.txt"
}

bytes=$(wc -c < "$work/www/pklevel.txt")
echo "GET /pklevel.txt ($bytes bytes), one connection per request (Connection: close),"
echo "wrk -t1 -c$connections, ${seconds}s per run, $rounds rounds, $(nproc) cores, loopback"
if [ -n "${PLAY_START:-}" ]; then
  echo "the level server plays from $PLAY_START (the bear moved there in every answer)"
fi
header=$(printf "%-20s %12s %12s %12s %12s" "server" "requests/s" "median ms" "p99 ms" "CPU us/req")
for round in $(seq "$rounds"); do
  echo
  echo "round $round"
  echo "$header"
  # Each round starts with a different server.
  all=("${servers[@]}" nginx python)
  shift_by=$(( (round - 1) % ${#all[@]} ))
  order=("${all[@]:shift_by}" "${all[@]:0:shift_by}")
  for which in "${order[@]}"; do
    case $which in
      level) run "level server" "$level_port" "$level_pid" ;;
      baseline) run "baseline level server" "$baseline_port" "$baseline_pid" ;;
      nginx) run "nginx (1 worker)" "$nginx_port" "$nginx_pid" ;;
      python) run "python http.server" "$python_port" "$python_pid" ;;
    esac
  done
done

echo
echo "median round of each server"
echo "$header"
ports=("$level_port")
[ -n "${BASELINE_SERVE_LEVEL:-}" ] && ports+=("$baseline_port")
for port in "${ports[@]}" "$nginx_port" "$python_port"; do
  awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9.]+$/) { print $i "\t" $0; next } }' "$work/results-${port}.txt" \
    | sort -g | cut -f2- | awk -v n="$rounds" 'NR == int((n + 1) / 2)'
done
