#!/usr/bin/env bash
# Builds the console program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/kolvey -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DYR_WITH_TLS=OFF -DYR_WITH_X11=OFF -DYR_BUILD_TESTS=OFF
cmake --build build/kolvey -j "$(nproc)" --target kolvey
# The program opens the checker in a browser, or prints the address to open;
# the word "quit" (or the end of the input) ends it.
exec build/kolvey/checker/kolvey
