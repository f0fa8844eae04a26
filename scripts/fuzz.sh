#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer +
# UndefinedBehaviorSanitizer) in build/fuzz and runs them.
#
#   ./scripts/fuzz.sh check                  each target over its seeds, then a short fixed number of runs
#   ./scripts/fuzz.sh [seconds] [target...]  each target (default: all) for that long (default 600),
#                                            three at a time, with a corpus kept in build/fuzz/corpus;
#                                            then the growth check of its corpus
#
# A finding is written to build/fuzz/artifacts and ends the run with a failure.
# The growth check runs corpus inputs (up to 150 of them, picked the same way
# each time) repeated to 64 KiB and to 256 KiB:
# one that takes more than 8 times as long at 4 times the size (and at least
# half a second) grows faster than its size, and is reported.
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

# timings <target> <log> <file...>: "<file name> <ms>" for each file, the CPU
# time of a run of its own (the wall clock of a shared machine says little);
# fails (the output in the log) when the target does.
timings() {
  local target=$1 log=$2 file seconds
  shift 2
  for file in "$@"; do
    seconds=$( { TIMEFORMAT='%3U %3S'
                 time "$build/tests/fuzz/fuzz_$target" -close_fd_mask=3 -timeout=300 "$file" \
                   > "$log" 2>&1; } 2>&1 ) || return 1
    echo "$(basename "$file") $(awk '{ printf "%d", ($1 + $2) * 1000 }' <<< "$seconds")"
  done
}

# check_growth <target>: the growth check of the target's corpus.
check_growth() {
  local target=$1 scratch input name names=() files times
  scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
  # All of a large corpus would take longer than the fuzzing did.
  for input in $(find "$build/corpus/$target" -type f -size +0 | sort |
                 shuf -n 150 --random-source=<(yes)); do
    names+=("$(basename "$input")")
    perl -0777 -ne 'print $_ x (int(65535 / length) + 1)' "$input" > "$scratch/${names[-1]}.small"
    cat "$scratch/${names[-1]}.small"{,,,} > "$scratch/${names[-1]}.big"
  done
  # Twice for what looks slow: one run on a loaded machine may be unlucky.
  for _ in 1 2; do
    [ ${#names[@]} -gt 0 ] || break
    files=()
    for name in "${names[@]}"; do files+=("$scratch/$name.small" "$scratch/$name.big"); done
    if ! times=$(timings "$target" "$scratch/log" "${files[@]}"); then
      tail -n 40 "$scratch/log"
      rm -rf "$scratch"
      return 1
    fi
    mapfile -t names < <(awk '{ name = $1; sub(/\.(small|big)$/, "", name)
        if ($1 ~ /small$/) small[name] = $2; else big[name] = $2 }
      END { for (n in big) if (big[n] >= 500 && big[n] > 8 * (small[n] + 1)) print n }' <<< "$times")
  done
  for name in "${names[@]}"; do
    cp "$build/corpus/$target/$name" "$build/artifacts/$target-growth-$name"
    echo "--- ${target}: grows faster than its size: $build/artifacts/$target-growth-$name"
  done
  rm -rf "$scratch"
  [ ${#names[@]} -eq 0 ]
}

if [ "${1:-}" = check ]; then
  # Runs per target: a few seconds each on a loaded machine.
  declare -A runs=([css]=2000 [html]=2000 [httpclient]=300 [request]=3000 [xml]=10000
                    [xmldatabase]=2000 [xmlsetting]=10000)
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
# Three at a time, one process each: the machine is shared.
for ((i = 0; i < ${#targets[@]}; i += 3)); do
  pids=()
  for target in "${targets[@]:i:3}"; do
    echo "=== fuzz ${target} for ${seconds} s (log: $build/logs/$target.log) ==="
    run_target "$target" "$build/corpus/$target" -max_total_time="$seconds" -max_len=16384 \
      -print_final_stats=1 > "$build/logs/$target.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  for target in "${targets[@]:i:3}"; do
    echo "--- ${target}: $(grep -E '^#[0-9]+' "$build/logs/$target.log" | tail -n 1)"
    check_growth "$target" || failed=1
  done
done
exit "$failed"
