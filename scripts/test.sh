#!/usr/bin/env bash
# Builds and runs every test: the normal build, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the ThreadSanitizer build (threaded code),
# and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

build_and_test() {  # <dir> <sanitizer> [ctest args...]
  local dir=$1 sanitizer=$2
  shift 2
  echo "=== build ${dir} ==="
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DYR_SANITIZE="$sanitizer" -DYR_WITH_TLS=ON
  cmake --build "$dir" -j "$jobs"
  echo "=== test ${dir} ==="
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

build_and_test build/normal ""
build_and_test build/asan address
build_and_test build/tsan thread -L threads
./scripts/fuzz.sh check
