#!/usr/bin/env bash
# The checker side by side with the Nu Html Checker (vnu-jar from npm, run
# with Debian's java as its own HTTP service) on the same documents: site-like
# pages of 1, 3 and 8 MiB (yrbench_parser writes them) and the small real
# pages of tests/parser/pages. For the checker a check is the whole road of
# an upload: the request, the parse, the checks, the coloured re-output and
# the page that comes back; for Nu it is a POST of the document with the
# messages as JSON. Each document is checked once by both to warm up, then
# in rounds alternating between the two; prints the best seconds of each,
# MB/s and the ratio of the rates (above 1: the checker is faster). Then, in
# a fresh checker, one 16 MiB page and after it a small one in the same page:
# the checker's peak memory and what it holds afterwards. Not a test. Run
# from anywhere:
#   ./bench/checker_vs_nu.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
rounds=${1:-3}
vnu_version=26.10.12

missing=()
command -v java >/dev/null || missing+=(default-jre-headless)
command -v npm >/dev/null || missing+=(npm)
command -v curl >/dev/null || missing+=(curl)
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYR_WITH_TLS=OFF >/dev/null
cmake --build "$build" --target kolvey yrbench_parser -j 3 >/dev/null

# The jar alone: its install script, which would fetch a Java runtime of its
# own, is not run.
tools="$build/bench/vnu"
vnu_jar="$tools/node_modules/vnu-jar/build/dist/vnu.jar"
if [[ ! -f $vnu_jar ]]; then
  mkdir -p "$tools"
  npm install --no-save --no-audit --no-fund --ignore-scripts --prefix "$tools" \
    "vnu-jar@$vnu_version" >/dev/null
fi

work=$(mktemp -d /tmp/yrbench_vs_nu.XXXXXX)
checker_pid=""
vnu_pid=""
stop_checker() {
  if [[ -n $checker_pid ]]; then
    echo quit >&3 || true
    exec 3>&-
    wait "$checker_pid" 2>/dev/null || true
    checker_pid=""
  fi
}
cleanup() {
  [[ -n $checker_pid ]] && kill "$checker_pid" 2>/dev/null || true
  [[ -n $vnu_pid ]] && kill "$vnu_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# Documents: name and file.
documents=()
for mebibytes in 1 3 8; do
  "$build/bench/yrbench_parser" write page "$mebibytes" >"$work/page$mebibytes.html"
  documents+=("page $mebibytes MiB:$work/page$mebibytes.html")
done
for page in tests/parser/pages/*.html; do documents+=("$(basename "$page"):$page"); done

vnu_port=$(free_port)
java -Xss16m -Dnu.validator.servlet.max-file-size=$((32 << 20)) -cp "$vnu_jar" \
  nu.validator.servlet.Main "$vnu_port" >"$work/vnu.log" 2>&1 &
vnu_pid=$!

# Its page context is made by the start page's forward.
. bench/checker_program.sh
start_checker() {
  start_checker_program "$work" "$1"
  frimoid=$(curl -s "http://127.0.0.1:$checker_port/" | grep -o "frimoid0x[0-9a-f]*wumrb" | head -1)
  curl -s -o /dev/null -d "frimoid=$frimoid" "http://127.0.0.1:$checker_port/kolvey"
}

# Seconds of one check; fails when the answer is not a check of the document.
# Without "Expect: 100-continue", which curl would otherwise send with a large
# body and then wait a second for an answer that neither server owes it.
check_ours() {  # <file>
  curl -s -H 'Expect:' -o "$work/ours.out" -w '%{time_total}' -F "frimoid=$frimoid" \
    -F frimocommand=loadfile -F "htmlfile=@$1;type=text/html" \
    "http://127.0.0.1:$checker_port/kolvey-file"
  grep -q '<span class="frimolinenbr"' "$work/ours.out" ||
    { echo "the checker did not check $1" >&2; exit 1; }
}
check_nu() {  # <file>
  curl -s -H 'Expect:' -o "$work/nu.out" -w '%{time_total}' \
    -H 'Content-Type: text/html; charset=utf-8' --data-binary "@$1" \
    "http://127.0.0.1:$vnu_port/?out=json"
  grep -q '"messages"' "$work/nu.out" || { echo "Nu did not check $1" >&2; exit 1; }
}

start_checker speed
for _ in $(seq 600); do
  curl -s -o /dev/null "http://127.0.0.1:$vnu_port/" && break
  sleep 0.1
done

best() { sort -g | head -1; }

printf '%-16s %9s %9s %9s %9s %9s %7s\n' document MB "ours s" "ours MB/s" "Nu s" "Nu MB/s" ratio
for entry in "${documents[@]}"; do
  name=${entry%%:*}
  file=${entry#*:}
  check_nu "$file" >/dev/null
  check_ours "$file" >/dev/null
  : >"$work/ours.times" && : >"$work/nu.times"
  for _ in $(seq "$rounds"); do
    check_nu "$file" >>"$work/nu.times" && echo >>"$work/nu.times"
    check_ours "$file" >>"$work/ours.times" && echo >>"$work/ours.times"
  done
  bytes=$(stat -c %s "$file")
  ours=$(best <"$work/ours.times")
  nu=$(best <"$work/nu.times")
  awk -v n="$name" -v b="$bytes" -v o="$ours" -v v="$nu" 'BEGIN {
    mb = b / 1e6
    printf "%-16s %9.3f %9.3f %9.1f %9.3f %9.1f %7.2f\n", n, mb, o, mb / o, v, mb / v, v / o }'
done
echo "(best of $rounds rounds; ratio = Nu's seconds / the checker's)"
stop_checker

# Memory: a fresh checker, one 16 MiB page (the largest it takes), then a
# small page in the same page.
"$build/bench/yrbench_parser" write page 15.99 >"$work/page16.html"
start_checker memory
check_ours "$work/page16.html" >/dev/null
peak=$(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$checker_pid/status")
check_ours tests/parser/pages/article.html >/dev/null
held=$(awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$checker_pid/status")
echo "checker, 16 MiB page: peak $peak MiB; after a small check in the same page it holds $held MiB"
stop_checker
