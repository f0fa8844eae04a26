#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer +
# UndefinedBehaviorSanitizer) in build/fuzz and runs them.
#
#   ./scripts/fuzz.sh check                  each target over its seeds, then a short fixed number of runs
#   ./scripts/fuzz.sh [seconds] [target...]  each target (default: all) for that long (default 600),
#                                            two at a time, with a corpus kept in build/fuzz/corpus
#
# A finding is written to build/fuzz/artifacts and ends the run with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=build/fuzz
sources=tests/fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "=== build ${build} ==="
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DYR_SANITIZE=address -DYR_FUZZ=ON -DYR_BUILD_TESTS=OFF -DYR_WITH_TLS=ON > /dev/null
cmake --build "$build" -j "$(nproc)"

targets=()
for source in "$sources"/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
mkdir -p "$build/artifacts"

# run_target <target> <corpus dir> [libFuzzer options...]: new inputs go to the corpus dir.
run_target() {
  local target=$1 corpus=$2
  shift 2
  mkdir -p "$corpus"
  "$build/tests/fuzz/fuzz_$target" "$@" -dict="$sources/$target.dict" -close_fd_mask=3 \
    -timeout=25 -artifact_prefix="$build/artifacts/$target-" "$corpus" "$sources/$target.seeds"
}

if [ "${1:-}" = check ]; then
  # Runs per target: a few seconds each on a loaded machine.
  declare -A runs=([httpclient]=300 [request]=3000 [xml]=10000 [xmlsetting]=10000)
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for target in "${targets[@]}"; do
    echo "=== fuzz ${target} ==="
    if ! run_target "$target" "$scratch/$target" -seed=1 -runs="${runs[$target]:-30000}" \
         > "$scratch/$target.log" 2>&1; then
      cat "$scratch/$target.log"
      exit 1
    fi
    tail -n 1 "$scratch/$target.log"
  done
  exit 0
fi

seconds=${1:-600}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && targets=("$@")
mkdir -p "$build/logs"
failed=0
# Two at a time: the machine is shared.
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pids=()
  for target in "${targets[@]:i:2}"; do
    echo "=== fuzz ${target} for ${seconds} s (log: $build/logs/$target.log) ==="
    run_target "$target" "$build/corpus/$target" -max_total_time="$seconds" -max_len=16384 \
      -print_final_stats=1 > "$build/logs/$target.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  for target in "${targets[@]:i:2}"; do
    echo "--- ${target}: $(grep -E '^#[0-9]+' "$build/logs/$target.log" | tail -n 1)"
    grep -E '^stat::number_of_executed_units' "$build/logs/$target.log" || true
  done
done
exit "$failed"
