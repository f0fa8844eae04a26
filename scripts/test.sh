#!/usr/bin/env bash
# Builds and runs every test: the normal build, a build without TLS (so that
# nothing outside the TLS files needs OpenSSL), the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the ThreadSanitizer build (threaded code),
# and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

build_and_test() {  # <dir> <sanitizer> <tls ON|OFF> <x11 ON|OFF> [ctest args...]
  local dir=$1 sanitizer=$2 tls=$3 x11=$4
  shift 4
  echo "=== build ${dir} ==="
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DYR_SANITIZE="$sanitizer" -DYR_WITH_TLS="$tls" -DYR_WITH_X11="$x11"
  cmake --build "$dir" -j "$jobs"
  echo "=== test ${dir} ==="
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

# An X11 build makes the window program beside the console program, so these
# two builds give all four programs: kolvey_ssl and XKolvey_ssl, kolvey and
# XKolvey. The window tests run under Xvfb.
build_and_test build/normal "" ON ON
# The TLS tests compile to nothing here; every other test runs.
build_and_test build/notls "" OFF ON
build_and_test build/asan address ON OFF
build_and_test build/tsan thread ON OFF -L threads
./scripts/fuzz.sh check
