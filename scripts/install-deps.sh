#!/usr/bin/env bash
# Installs, through apt-get, whatever of the build and test tools is missing.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libssl-dev libx11-dev
          curl openssl nodejs procps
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
read -r -a missing <<< "${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
