#!/usr/bin/env bash
# Installs, through apt-get, whatever of the build and test tools is missing.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libssl-dev libx11-dev
          curl openssl nodejs procps xvfb chromium
          clang-14 libclang-rt-14-dev llvm-14)  # the fuzz targets: libFuzzer, symbolizer
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
# node may come from another source than Debian's package.
if command -v node >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}")
fi
# So may npm; Debian's node comes without it.
command -v npm >/dev/null 2>&1 || missing+=(npm)
read -r -a missing <<< "${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  # Other installs on the machine hold the package lock for a while: wait for it.
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# The browser test drives Debian's chromium through playwright-core, which
# must never download a browser of its own.
e2e="$(dirname "$0")/../tests/checker/e2e"
if [ ! -d "$e2e/node_modules/playwright-core" ] ||
   [ "$e2e/package-lock.json" -nt "$e2e/node_modules/.package-lock.json" ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$e2e" --no-audit --no-fund --loglevel=error
fi
