# Sourced by the benchmarks that drive the release checker program.

# install_packages <package...>: installs Debian packages, if any are named.
install_packages() {
  (($#)) || return 0
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$@"
}

# The checker opens no browser (none is on its PATH) and prints the address
# of its start page.
# start_checker_program <scratch folder> <tag>: starts it in <scratch>/checker
# with its input on descriptor 3 (write "quit" there to end it) and sets
# checker_pid and checker_port. Needs $repo and $build.
start_checker_program() {
  mkdir -p "$1/no_browser" "$1/checker"
  mkfifo "$1/checker_in.$2"
  (cd "$1/checker" && PATH="$1/no_browser" exec "$repo/$build/checker/kolvey") \
    <"$1/checker_in.$2" >"$1/checker_out.$2" 2>&1 &
  checker_pid=$!
  exec 3>"$1/checker_in.$2"
  for _ in $(seq 100); do
    grep -q "please, open document at" "$1/checker_out.$2" && break
    sleep 0.1
  done
  checker_port=$(grep -o "http://127.0.0.1:[0-9]*" "$1/checker_out.$2" | head -1 | cut -d: -f3)
}
