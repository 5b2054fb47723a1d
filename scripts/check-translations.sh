#!/usr/bin/env bash
# Fails when a text of the program has no German translation.
set -euo pipefail
missing=$("$(dirname "$0")/update-po.sh" de)
if [[ -n "$missing" ]]; then
  echo "Texts without a German translation:"
  echo "$missing"
  exit 1
fi
echo "Every text has a German translation."
