#!/usr/bin/env bash
# Runs a command with a private Xvfb display. Xvfb picks a free display number
# itself (-displayfd), so several runs on one machine never race for the same one;
# -noreset keeps it from resetting (and refusing new clients meanwhile) each time
# its last client leaves, which happens often when test programs come and go.
set -euo pipefail
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$fdfile"' EXIT
for _ in $(seq 200); do
  [[ -s "$fdfile" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$fdfile" ]] || { echo "Xvfb did not report its display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$fdfile")"
"$@"
