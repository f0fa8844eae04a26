#!/usr/bin/env bash
# Runs a command beside nproc x 1.5 busy loops, as on a machine busy with
# other work, and exits with the command's status:
#   ./scripts/busy.sh [-t seconds] command [args...]
# e.g. ./scripts/busy.sh ./scripts/test.sh
# The loops end with the command; should this script itself be killed, they
# end within a second, and after the seconds (default 7200) in any case.
set -uo pipefail

limit=7200
if [[ ${1:-} == -t ]]; then
  limit=${2:?"-t needs a number of seconds"}
  shift 2
fi
if (( $# == 0 )); then
  echo "usage: $0 [-t seconds] command [args...]" >&2
  exit 2
fi

loops=$(( ($(nproc) * 3 + 1) / 2 ))
parent=$$
pids=()
for (( i = 0; i < loops; ++i )); do
  # Spins, and looks now and then whether this script is still there.
  timeout "$limit" bash -c '
    while kill -0 "$1" 2>/dev/null; do
      for (( j = 0; j < 20000; ++j )); do :; done
    done' busy-loop "$parent" &
  pids+=("$!")
done
trap 'kill "${pids[@]}" 2>/dev/null' EXIT
echo "busy.sh: ${loops} busy loops (at most ${limit} s) beside: $*" >&2

status=0
"$@" || status=$?
exit "$status"
