#!/usr/bin/env bash
# The HTTP server side by side with nginx (2 worker processes) on loopback:
# the same files, wrk as the client, three rounds alternating between the
# two. Prints requests per second, median and 99th-percentile latency, and
# the ratio to nginx. Not a test. Run from anywhere:
#   ./bench/server_vs_nginx.sh [seconds per run]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}

missing=()
command -v nginx >/dev/null || missing+=(nginx)
command -v wrk >/dev/null || missing+=(wrk)
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
nginx_binary=$(command -v nginx || echo /usr/sbin/nginx)

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYR_WITH_TLS=OFF >/dev/null
cmake --build "$build" --target yrbench_server -j 3 >/dev/null

work=$(mktemp -d /tmp/yrbench_vs_nginx.XXXXXX)
server_pid=""
nginx_pid=""
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/tmp"
# nginx's workers run as another user: they must be able to read the files.
chmod 755 "$work" "$work/www"
head -c 4096 /dev/urandom >"$work/www/small.bin"
head -c $((10 * 1024 * 1024)) /dev/urandom >"$work/www/large.bin"
chmod 644 "$work/www/"*.bin

# Ours: the port it got is its first line; it runs until its input ends.
mkfifo "$work/server_in"
"$build/bench/yrbench_server" serve "$work/www" <"$work/server_in" >"$work/server_port" &
server_pid=$!
exec 3>"$work/server_in"
for _ in $(seq 100); do [[ -s $work/server_port ]] && break; sleep 0.1; done
our_port=$(head -1 "$work/server_port")

nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<EOF
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx_error.log;
events { worker_connections 4096; }
http {
  access_log /dev/null;
  sendfile on;
  keepalive_requests 100000000;
  client_body_temp_path $work/tmp;
  proxy_temp_path $work/tmp;
  fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp;
  scgi_temp_path $work/tmp;
  default_type application/octet-stream;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
EOF
"$nginx_binary" -c "$work/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$nginx_port/small.bin" && break
  sleep 0.1
done

# Both must answer each file in full, or the figures measure error pages.
for port in "$nginx_port" "$our_port"; do
  for file in small.bin large.bin; do
    answer=$(curl -s -o /dev/null -w '%{http_code} %{size_download}' "http://127.0.0.1:$port/$file")
    expected="200 $(stat -c %s "$work/www/$file")"
    if [[ $answer != "$expected" ]]; then
      echo "port $port, $file: got \"$answer\", expected \"$expected\"" >&2
      exit 1
    fi
  done
done

# One wrk run: "requests/s p50-ms p99-ms".
measure() {  # <port> <file> <connections>
  local threads=$(($3 < 4 ? $3 : 4))
  wrk -t "$threads" -c "$3" -d "${seconds}s" --latency "http://127.0.0.1:$1/$2" |
    awk 'function ms(v) {
           if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0;
           if (v ~ /s$/) return v * 1000; return v }
         /^ +50%/ { p50 = ms($2) } /^ +99%/ { p99 = ms($2) }
         /^Requests\/sec/ { rps = $2 }
         END { printf "%.0f %.3f %.3f\n", rps, p50, p99 }'
}

median() { sort -g | sed -n 2p; }

printf '%-14s %-6s %12s %10s %10s %14s\n' case server "req/s" "p50 ms" "p99 ms" "ratio (req/s)"
for spec in "small.bin 1" "small.bin 50" "small.bin 200" "large.bin 4"; do
  read -r file connections <<<"$spec"
  : >"$work/ours" && : >"$work/nginx"
  for round in 1 2 3; do
    measure "$nginx_port" "$file" "$connections" >>"$work/nginx"
    measure "$our_port" "$file" "$connections" >>"$work/ours"
  done
  label="${file%.bin} x $connections"
  nginx_rps=$(cut -d' ' -f1 "$work/nginx" | median)
  for who in nginx ours; do
    rps=$(cut -d' ' -f1 "$work/$who" | median)
    p50=$(cut -d' ' -f2 "$work/$who" | median)
    p99=$(cut -d' ' -f3 "$work/$who" | median)
    ratio=$(awk -v a="$rps" -v b="$nginx_rps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    printf '%-14s %-6s %12s %10s %10s %14s\n' "$label" "$who" "$rps" "$p50" "$p99" "$ratio"
  done
done
echo "(medians of three rounds of ${seconds} s each; small = 4 KiB, large = 10 MiB)"
