#!/usr/bin/env bash
# How long Debian's chromium takes to show the checker's result of a large
# upload: the release checker on a loopback port, driven through
# playwright-core (never a browser of its own), uploads generated site-like
# pages of 2, 4 and 16 MiB (yrbench_parser writes them), each in a fresh
# browser profile, and prints the seconds from the upload until the result is
# shown whole (its last line number present and laid out), or how far the
# listing got when the answer was cut short. Goals: 2 MiB within 20 s, 4 MiB
# within 40 s; the 16 MiB result arrives whole however long it takes.
# "one-line" times minified documents against the same text one rule (or
# element) to a line, side by side: a 1.1 MB style sheet of 60,000 rules and a
# page of the same size. Goal: one line within about 2x of many. Not a test.
# Run from anywhere:
#   ./bench/listing_in_browser.sh [MiB | one-line ...]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
sizes=("$@")
((${#sizes[@]})) || sizes=(2 4 16 one-line)

. bench/checker_program.sh
missing=()
[[ -x /usr/bin/chromium ]] || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v curl >/dev/null || missing+=(curl)
install_packages "${missing[@]}"
e2e=tests/checker/e2e
if [[ ! -d $e2e/node_modules/playwright-core ]]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$e2e" --no-audit --no-fund --loglevel=error
fi

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYR_WITH_TLS=OFF >/dev/null
cmake --build "$build" --target kolvey yrbench_parser -j 3 >/dev/null

work=$(mktemp -d /tmp/yrbench_listing.XXXXXX)
checker_pid=""
cleanup() {
  [[ -n $checker_pid ]] && kill "$checker_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One rule to a line, 60,000 of them, and a page of as many bytes, one
# element to a line; each also with its line ends taken out, as minified.
write_rules_and_elements() {
  awk 'BEGIN { for (n = 0; n < 60000; ++n) printf "p.c%d{color:red}\n", n }' >"$work/sheet-lines.css"
  local size
  size=$(stat -c %s "$work/sheet-lines.css")
  awk -v size="$size" 'BEGIN {
    line = "<!DOCTYPE html><html><head><title>elements</title></head><body>"
    for (n = 0; written + length(line) + 15 < size; ++n) {
      print line
      written += length(line) + 1
      line = sprintf("<p class=\"c%d\">%d</p>", n, n)
    }
    print line "</body></html>"
  }' >"$work/page-lines.html"
  local lines
  for lines in "$work/sheet-lines.css" "$work/page-lines.html"; do
    tr -d '\n' <"$lines" >"${lines/-lines/-one-line}"
    # Side by side: a machine that slows down slows both forms.
    pages+=("$lines" "${lines/-lines/-one-line}")
  done
}

pages=()
for mebibytes in "${sizes[@]}"; do
  if [[ $mebibytes == one-line ]]; then
    write_rules_and_elements
    continue
  fi
  # 16 MiB is the largest document the checker takes: just under it.
  [[ $mebibytes == 16 ]] && mebibytes=15.99
  "$build/bench/yrbench_parser" write page "$mebibytes" >"$work/page$mebibytes.html"
  pages+=("$work/page$mebibytes.html")
done

start_checker_program "$work" browser
checker="http://127.0.0.1:$checker_port"

node bench/listing_in_browser.mjs "$repo/$e2e" "$checker" "$work" "${pages[@]}"

echo quit >&3
exec 3>&-
wait "$checker_pid" 2>/dev/null || true
checker_pid=""
