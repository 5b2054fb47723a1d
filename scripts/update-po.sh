#!/usr/bin/env bash
# Lists the texts of the program that a language's catalog does not translate yet
# (po/<lang>/*.po joined), from a fresh extraction of the sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lang=${1:-de}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
scripts/extract-texts.sh "$tmp/vdx.pot"
msgcat --use-first -o "$tmp/all.po" po/"$lang"/*.po
msgmerge --quiet --no-fuzzy-matching -o "$tmp/merged.po" "$tmp/all.po" "$tmp/vdx.pot"
msgattrib --untranslated --no-obsolete "$tmp/merged.po" | grep '^msgid' | tail -n +2 || true
