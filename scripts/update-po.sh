#!/usr/bin/env bash
# Brings the translations up to date with the sources: extracts the template
# po/vdx.pot anew and merges it into po/<lang>.po (every language, or those named),
# then lists the texts each language does not translate yet. New texts arrive
# untranslated (never guessed from similar ones); texts gone from the sources are
# dropped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/extract-texts.sh po/vdx.pot
langs=("$@")
if ((${#langs[@]} == 0)); then
  for po in po/*.po; do langs+=("$(basename "$po" .po)"); done
fi
for lang in "${langs[@]}"; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching po/"$lang".po po/vdx.pot
  msgattrib --no-obsolete -o po/"$lang".po po/"$lang".po
  missing=$(msgattrib --untranslated po/"$lang".po | grep '^msgid' | tail -n +2 || true)
  if [[ -n "$missing" ]]; then
    echo "po/$lang.po: texts without a translation:"
    echo "$missing"
  fi
done
