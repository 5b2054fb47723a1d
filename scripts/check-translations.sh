#!/usr/bin/env bash
# Fails when the template po/vdx.pot is not what the sources give now, or when a
# text of the program has no German translation (untranslated or marked fuzzy).
# Changes no file: scripts/update-po.sh is the way to bring them up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
scripts/extract-texts.sh "$tmp/vdx.pot"
status=0
if ! cmp -s "$tmp/vdx.pot" po/vdx.pot; then
  echo "po/vdx.pot is out of date with the sources (run scripts/update-po.sh):"
  diff "$tmp/vdx.pot" po/vdx.pot | grep '^[<>] msgid' || true
  status=1
fi
msgmerge --quiet --no-fuzzy-matching -o "$tmp/de.po" po/de.po "$tmp/vdx.pot"
missing=$( { msgattrib --untranslated --no-obsolete "$tmp/de.po"; msgattrib --only-fuzzy --no-obsolete "$tmp/de.po"; } |
  grep '^msgid' | grep -v '^msgid ""$' || true)
if [[ -n "$missing" ]]; then
  echo "Texts without a German translation:"
  echo "$missing"
  status=1
fi
((status == 0)) && echo "Every text has a German translation."
exit "$status"
