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
# the checker's peak memory and what it holds afterwards. Last, the checker
# alone on kept-alive connections: the real pages and generated pages of 5 to
# 200 KB checked one after another on one connection, against a new
# connection for each; the median and slowest answer of each, and the pages
# whose kept-alive answer takes over 10 ms where a new connection takes under
# 5 ms. Then the real pages again, on one kept-alive connection, in a fresh
# checker and in one that has checked a page of 4 or of 16 MiB just before:
# milliseconds per check, the ratio to the fresh checker and what the checker
# holds afterwards. Not a test. Run from anywhere:
#   ./bench/checker_vs_nu.sh [rounds]
#   ./bench/checker_vs_nu.sh keepalive [rounds]    (the last two rows alone)
#   ./bench/checker_vs_nu.sh afterlarge [rounds]   (the last row alone)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
rows=all
case ${1:-} in
  keepalive | afterlarge) rows=$1 && shift ;;
esac
rounds=${1:-3}
vnu_version=26.10.12

. bench/checker_program.sh
missing=()
if [[ $rows == all ]]; then
  command -v java >/dev/null || missing+=(default-jre-headless)
  command -v npm >/dev/null || missing+=(npm)
fi
command -v curl >/dev/null || missing+=(curl)
install_packages "${missing[@]}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYR_WITH_TLS=OFF >/dev/null
cmake --build "$build" --target kolvey yrbench_parser -j 3 >/dev/null

# The jar alone: its install script, which would fetch a Java runtime of its
# own, is not run.
tools="$build/bench/vnu"
vnu_jar="$tools/node_modules/vnu-jar/build/dist/vnu.jar"
if [[ $rows == all && ! -f $vnu_jar ]]; then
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

best() { sort -g | head -1; }

resident_mib() { awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$checker_pid/status"; }

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# Its page context is made by the start page's forward.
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

versus_nu() {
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

  start_checker speed
  for _ in $(seq 600); do
    curl -s -o /dev/null "http://127.0.0.1:$vnu_port/" && break
    sleep 0.1
  done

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
  held=$(resident_mib)
  echo "checker, 16 MiB page: peak $peak MiB; after a small check in the same page it holds $held MiB"
  stop_checker
}

# Per page the best of the rounds, in milliseconds, of the whole answer on a
# new connection each and on one kept-alive connection.
keepalive_row() {
  local pages=() page round kilobytes index output
  for kilobytes in 5 10 20 30 50 75 100 150 200; do
    page="$work/kb$kilobytes.html"
    "$build/bench/yrbench_parser" write page "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')" >"$page"
    pages+=("$page")
  done
  pages+=(tests/parser/pages/*.html)
  start_checker keepalive
  for page in "${pages[@]}"; do check_ours "$page" >/dev/null; done
  local url="http://127.0.0.1:$checker_port/kolvey-file"
  upload() {  # <round> <page> <output>: curl's arguments for one check
    upload_arguments=(-s -H 'Expect:' -o "$3"
      -w "$1 %{time_total} %{num_connects}\n" -F "frimoid=$frimoid"
      -F frimocommand=loadfile -F "htmlfile=@$2;type=text/html" "$url")
  }
  : >"$work/new.times" && : >"$work/kept.times"
  for round in $(seq "$rounds"); do
    index=0
    for page in "${pages[@]}"; do
      upload "$round" "$page" "$work/new.$index.out"
      curl "${upload_arguments[@]}" >>"$work/new.times"
      index=$((index + 1))
    done
    # One curl, one connection: each --next reuses it (num_connects 0).
    local requests=()
    index=0
    for page in "${pages[@]}"; do
      ((index > 0)) && requests+=(--next)
      upload "$round" "$page" "$work/kept.$index.out"
      requests+=("${upload_arguments[@]}")
      index=$((index + 1))
    done
    curl "${requests[@]}" >>"$work/kept.times"
    for output in "$work"/new.*.out "$work"/kept.*.out; do
      grep -q '<span class="frimolinenbr"' "$output" ||
        { echo "the checker did not check the page of $output" >&2; exit 1; }
    done
  done
  stop_checker
  printf '%s\n' "${pages[@]}" >"$work/pages.list"
  awk -v pages="${#pages[@]}" -v rounds="$rounds" '
    function keep_least(a, i, v) { if (!(i in a) || v < a[i]) a[i] = v }
    function median(a,   n, k, j, t, s) {
      n = 0; for (k in a) s[++n] = a[k]
      for (k = 2; k <= n; k++) for (j = k; j > 1 && s[j - 1] > s[j]; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
      return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    function most(a,   k, m) { m = 0; for (k in a) if (a[k] > m) m = a[k]; return m }
    FNR == 1 { file++ }
    file == 1 { name[FNR - 1] = $0; sub(/.*\//, "", name[FNR - 1]); next }
    { i = (FNR - 1) % pages; ms = $2 * 1000 }
    file == 2 { keep_least(fresh, i, ms) }
    file == 3 {
      keep_least(kept, i, ms)
      if (i > 0 && $3 != 0) reconnected++
    }
    END {
      slow = 0
      for (k in kept) if (kept[k] > 10 && fresh[k] < 5) slow++
      printf "%-26s %9s %9s\n", "ms (best of " rounds ")", "new conn.", "kept"
      for (k = 0; k < pages; k++) printf "%-26s %9.1f %9.1f\n", name[k], fresh[k], kept[k]
      printf "%-26s %9.1f %9.1f\n", "median", median(fresh), median(kept)
      printf "%-26s %9.1f %9.1f\n", "slowest", most(fresh), most(kept)
      printf "answers over 10 ms kept alive where a new connection takes under 5 ms: %d\n", slow
      if (reconnected) printf "warning: curl reconnected %d times\n", reconnected
    }' "$work/pages.list" "$work/new.times" "$work/kept.times"
}

# Milliseconds per check of the real pages, checked 30 times each one after
# another on one kept-alive connection (best of the rounds), in a fresh
# checker and after one large page; and the MiB it holds after the rounds.
after_large_row() {
  local large page ms held fresh="" output="$work/small.out"
  "$build/bench/yrbench_parser" write page 4 >"$work/page4.html"
  "$build/bench/yrbench_parser" write page 15.99 >"$work/page16.html"
  printf '%-26s %9s %9s %9s\n' "small pages, kept alive" "ms/check" "ratio" "held MiB"
  for large in "" 4 16; do
    start_checker "after$large"
    [[ -n $large ]] && check_ours "$work/page$large.html" >/dev/null
    # The first small check replaces the large page's result.
    for page in tests/parser/pages/*.html; do check_ours "$page" >/dev/null; done
    local requests=()
    for _ in $(seq 30); do
      for page in tests/parser/pages/*.html; do
        ((${#requests[@]})) && requests+=(--next)
        requests+=(-s -H 'Expect:' -o "$output" -w '%{time_total}\n' -F "frimoid=$frimoid"
          -F frimocommand=loadfile -F "htmlfile=@$page;type=text/html"
          "http://127.0.0.1:$checker_port/kolvey-file")
      done
    done
    : >"$work/small.times"
    for _ in $(seq "$rounds"); do
      curl "${requests[@]}" | awk '{ s += $1 } END { print s * 1000 / NR }' >>"$work/small.times"
      grep -q '<span class="frimolinenbr"' "$output" ||
        { echo "the checker did not check the small pages" >&2; exit 1; }
    done
    held=$(resident_mib)
    stop_checker
    ms=$(best <"$work/small.times")
    fresh=${fresh:-$ms}
    awk -v large="$large" -v ms="$ms" -v fresh="$fresh" -v held="$held" 'BEGIN {
      printf "%-26s %9.3f %9.2f %9d\n", large ? "after a " large " MiB page" : "fresh", ms,
        ms / fresh, held }'
  done
  echo "(best of $rounds rounds; ratio = ms per check / the fresh checker's)"
}

[[ $rows == all ]] && versus_nu
[[ $rows != afterlarge ]] && keepalive_row
after_large_row
