#!/usr/bin/env bash
# Extracts every translated text from the sources into po/vdx.pot and merges it into
# each po/<lang>.po (new texts arrive untranslated, for a translator to fill in).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/extract-texts.sh po/vdx.pot
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" po/vdx.pot
done
