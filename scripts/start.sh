#!/usr/bin/env bash
# Builds the console program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/kolvey -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DYR_WITH_TLS=OFF -DYR_WITH_X11=OFF -DYR_BUILD_TESTS=OFF
cmake --build build/kolvey -j "$(nproc)"
if [ ! -x build/kolvey/checker/kolvey ]; then
  echo "the console program kolvey is not part of the build yet: the libraries are built, nothing to start"
  exit 0
fi
exec build/kolvey/checker/kolvey
