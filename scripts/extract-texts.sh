#!/usr/bin/env bash
# Writes the catalog template of every text the program translates to $1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
find app serial terminal bootloader ui cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
  xgettext --files-from=- --from-code=UTF-8 --language=C++ --keyword=_ --keyword=wxTRANSLATE \
    --keyword=wxPLURAL:1,2 --package-name=bv7config --no-location --sort-output -o "$1"
