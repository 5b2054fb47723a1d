#!/usr/bin/env bash
# The real program, started in an empty working folder, opens its window; closing
# the window ends it with status 0.
set -u
program=$1 closer=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
LANG=C.UTF-8 "$program" &
pid=$!
if ! "$closer" "$pid" "BV7 Configuration Utility" 20000; then
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  echo "the window did not appear"; exit 1
fi
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; echo "the program did not end after its window was closed"; exit 1
fi
wait "$pid"; status=$?
[[ $status -eq 0 ]] || { echo "exit status $status"; exit 1; }
[[ -f config.ini ]] || { echo "no config.ini written in the working folder"; exit 1; }
echo "closed with status 0"
