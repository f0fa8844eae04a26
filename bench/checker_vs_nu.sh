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
# the checker's peak memory and what it holds afterwards. Then published
# pages, the HTML pages that widely used front-end packages ship in their npm
# tarballs (installed into the build folder), each checked in turn by both on
# one kept-alive connection: milliseconds per page and the ratio. Then the
# checker alone on kept-alive connections: the real pages of tests/parser and
# generated pages of 5 to 200 KB checked one after another on one
# connection, against a new connection for each; the median and slowest
# answer of each, and the pages whose kept-alive answer takes over 10 ms
# where a new connection takes under 5 ms. Last, the published and the local
# pages on one kept-alive connection, in a fresh checker and in one that has
# checked a page of 4 or of 16 MiB just before: milliseconds per check, the
# ratio to the fresh checker and what the checker holds afterwards. Not a
# test. Run from anywhere:
#   ./bench/checker_vs_nu.sh [rounds]
#   ./bench/checker_vs_nu.sh published [rounds]    (the published pages alone)
#   ./bench/checker_vs_nu.sh keepalive [rounds]    (the last two rows alone)
#   ./bench/checker_vs_nu.sh afterlarge [rounds]   (the last row alone)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
rows=all
case ${1:-} in
  published | keepalive | afterlarge) rows=$1 && shift ;;
esac
rounds=${1:-3}
vnu_version=26.10.12
# Pages of a few KB as sites publish them (demos, documentation, test pages),
# where the fixed costs of a check weigh most. Versions that still ship their
# pages: later tarballs of codemirror 5 and of jquery-ui leave them out.
corpus_packages=(codemirror@5.4.0 jquery-ui@1.12.1 ckeditor4@4.25.2 ace-builds@1.4.12)

. bench/checker_program.sh
missing=()
[[ $rows == all || $rows == published ]] &&
  { command -v java >/dev/null || missing+=(default-jre-headless); }
command -v npm >/dev/null || missing+=(npm)
command -v curl >/dev/null || missing+=(curl)
install_packages "${missing[@]}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYR_WITH_TLS=OFF >/dev/null
cmake --build "$build" --target kolvey yrbench_parser -j 3 >/dev/null

# The jar alone: its install script, which would fetch a Java runtime of its
# own, is not run.
tools="$build/bench/vnu"
vnu_jar="$tools/node_modules/vnu-jar/build/dist/vnu.jar"
if [[ ($rows == all || $rows == published) && ! -f $vnu_jar ]]; then
  mkdir -p "$tools"
  npm install --no-save --no-audit --no-fund --ignore-scripts --prefix "$tools" \
    "vnu-jar@$vnu_version" >/dev/null
fi

# Their install scripts are not run either; an install of other versions is
# replaced.
corpus="$build/bench/pages"
if [[ $(cat "$corpus/packages" 2>/dev/null) != "${corpus_packages[*]}" ]]; then
  rm -rf "$corpus" && mkdir -p "$corpus"
  npm install --no-save --no-audit --no-fund --ignore-scripts --prefix "$corpus" \
    "${corpus_packages[@]}" >/dev/null
  echo "${corpus_packages[*]}" >"$corpus/packages"
fi
# The packages' own pages, not their dependencies'; none empty or over the
# 16 MiB the checker takes.
published=()
for package in "${corpus_packages[@]}"; do
  mapfile -t -O "${#published[@]}" published < <(find "$corpus/node_modules/${package%@*}" \
    -type f -name '*.html' -size +0 -size -$(((16 << 20) + 1))c | LC_ALL=C sort)
done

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

# Milliseconds per answer from curl's lines of "seconds connections"; warns
# when curl opened a connection after the first answer.
ms_per_answer() {
  awk '{ s += $1; if (NR > 1 && $2 != 0) r++ }
    END { if (r) print "warning: curl reconnected " r " times" >"/dev/stderr"; print s * 1000 / NR }'
}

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

# Nu serves until the script ends.
start_nu() {
  [[ -n $vnu_pid ]] && return
  vnu_port=$(free_port)
  java -Xss16m -Dnu.validator.servlet.max-file-size=$((32 << 20)) -cp "$vnu_jar" \
    nu.validator.servlet.Main "$vnu_port" >"$work/vnu.log" 2>&1 &
  vnu_pid=$!
  for _ in $(seq 600); do
    curl -s -o /dev/null "http://127.0.0.1:$vnu_port/" && break
    sleep 0.1
  done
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

# kept_alive <ours|nu> <answers> <page...>: in requests, curl's arguments
# that check the pages in turn on one connection (each --next reuses it), the
# answer of the i-th to <answers>.i, a line of seconds and connections opened
# for each.
kept_alive() {
  local who=$1 answers=$2 index=0 page
  shift 2
  requests=()
  for page; do
    ((index > 0)) && requests+=(--next)
    requests+=(-s -H 'Expect:' -o "$answers.$index" -w '%{time_total} %{num_connects}\n')
    if [[ $who == ours ]]; then
      requests+=(-F "frimoid=$frimoid" -F frimocommand=loadfile -F "htmlfile=@$page;type=text/html"
        "http://127.0.0.1:$checker_port/kolvey-file")
    else
      requests+=(-H 'Content-Type: text/html; charset=utf-8' --data-binary "@$page"
        "http://127.0.0.1:$vnu_port/?out=json")
    fi
    index=$((index + 1))
  done
}
# all_checked <answers> <mark> <who>: fails unless each answer has the mark.
all_checked() {
  local unchecked
  unchecked=$(grep -L -- "$2" "$1".* || true)
  [[ -z $unchecked ]] || { echo "$3 did not check the pages of:" "$unchecked" >&2; exit 1; }
}

versus_nu() {
  # Documents: name and file.
  documents=()
  for mebibytes in 1 3 8; do
    "$build/bench/yrbench_parser" write page "$mebibytes" >"$work/page$mebibytes.html"
    documents+=("page $mebibytes MiB:$work/page$mebibytes.html")
  done
  for page in tests/parser/pages/*.html; do documents+=("$(basename "$page"):$page"); done

  start_nu
  start_checker speed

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

# The published pages, one after another on one kept-alive connection to each
# checker, after a pass of each to warm up; the best total of the rounds
# (alternating between the two), per page.
published_row() {
  local ours_requests nu_requests bytes ours nu
  start_nu
  start_checker published
  kept_alive ours "$work/pub_ours" "${published[@]}"
  ours_requests=("${requests[@]}")
  kept_alive nu "$work/pub_nu" "${published[@]}"
  nu_requests=("${requests[@]}")
  curl "${nu_requests[@]}" >/dev/null
  all_checked "$work/pub_nu" '"messages"' Nu
  curl "${ours_requests[@]}" >/dev/null
  all_checked "$work/pub_ours" '<span class="frimolinenbr"' "the checker"
  : >"$work/ours.times" && : >"$work/nu.times"
  for _ in $(seq "$rounds"); do
    rm -f "$work"/pub_*.*
    curl "${nu_requests[@]}" | ms_per_answer >>"$work/nu.times"
    curl "${ours_requests[@]}" | ms_per_answer >>"$work/ours.times"
    all_checked "$work/pub_nu" '"messages"' Nu
    all_checked "$work/pub_ours" '<span class="frimolinenbr"' "the checker"
  done
  stop_checker
  bytes=$(cat "${published[@]}" | wc -c)
  ours=$(best <"$work/ours.times")
  nu=$(best <"$work/nu.times")
  echo "published pages: those of ${corpus_packages[*]}"
  printf '%-16s %6s %9s %10s %10s %7s\n' "kept alive" pages MB "ours ms/p" "Nu ms/p" ratio
  awk -v n="${#published[@]}" -v b="$bytes" -v o="$ours" -v v="$nu" 'BEGIN {
    printf "%-16s %6d %9.3f %10.3f %10.3f %7.2f\n", "published pages", n, b / 1e6, o, v, v / o }'
  echo "(best of $rounds rounds; ms per page; ratio = Nu's time / the checker's)"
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

# Milliseconds per check of the small real pages (the published pages and
# those of tests/parser), checked twice each one after another on one
# kept-alive connection (best of the rounds), in a fresh checker and after
# one large page; and the MiB it holds after the rounds.
after_large_row() {
  local large ms held fresh="" pages=("${published[@]}" tests/parser/pages/*.html)
  "$build/bench/yrbench_parser" write page 4 >"$work/page4.html"
  "$build/bench/yrbench_parser" write page 15.99 >"$work/page16.html"
  echo "small pages: ${#pages[@]}, $(cat "${pages[@]}" | wc -c) bytes, each twice a round"
  printf '%-26s %9s %9s %9s\n' "small pages, kept alive" "ms/check" "ratio" "held MiB"
  for large in "" 4 16; do
    start_checker "after$large"
    [[ -n $large ]] && check_ours "$work/page$large.html" >/dev/null
    # The first small check replaces the large page's result; a pass warms up.
    kept_alive ours "$work/small_answers" "${pages[@]}"
    curl "${requests[@]}" >/dev/null
    kept_alive ours "$work/small_answers" "${pages[@]}" "${pages[@]}"
    : >"$work/small.times"
    for _ in $(seq "$rounds"); do
      rm -f "$work"/small_answers.*
      curl "${requests[@]}" | ms_per_answer >>"$work/small.times"
      all_checked "$work/small_answers" '<span class="frimolinenbr"' "the checker"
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
[[ $rows == all || $rows == published ]] && published_row
[[ $rows == all || $rows == keepalive ]] && keepalive_row
[[ $rows == published ]] || after_large_row
