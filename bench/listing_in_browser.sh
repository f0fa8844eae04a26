#!/usr/bin/env bash
# How long Debian's chromium takes to show the checker's result of a large
# upload: the release checker on a loopback port, driven through
# playwright-core (never a browser of its own), uploads generated site-like
# pages of 2, 4 and 16 MiB (yrbench_parser writes them), each in a fresh
# browser profile, and prints the seconds from the upload until the result is
# shown whole (its last line number present and laid out), or how far the
# listing got when the answer was cut short. Goals: 2 MiB within 20 s, 4 MiB
# within 40 s; the 16 MiB result arrives whole however long it takes. Not a
# test. Run from anywhere:
#   ./bench/listing_in_browser.sh [MiB ...]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
sizes=("$@")
((${#sizes[@]})) || sizes=(2 4 16)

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

pages=()
for mebibytes in "${sizes[@]}"; do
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
