#!/usr/bin/env bash
# Writes the catalog template of every text the program translates to $1
# (default: po/vdx.pot, the template kept in the repository).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${1:-po/vdx.pot}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# The default server host is a build setting that the window looks up in the
# catalog; its default value stands here as a marked text, so it is extracted too.
host=$(sed -n 's/^set(BV7_DEFAULT_SERVER_HOST "\([^"]*\)".*/\1/p' CMakeLists.txt)
[[ -n "$host" ]] || { echo "extract-texts: no default server host in CMakeLists.txt" >&2; exit 1; }
mkdir -p "$tmp/build-settings"
printf 'wxTRANSLATE("%s")\n' "$host" > "$tmp/build-settings/DefaultServerHost.cpp"

{ find app serial terminal bootloader ui cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort
  echo "$tmp/build-settings/DefaultServerHost.cpp"; } |
  xgettext --files-from=- --from-code=UTF-8 --language=C++ --keyword=_ --keyword=wxTRANSLATE \
    --keyword=wxPLURAL:1,2 --package-name=bv7config --no-location --sort-output \
    --omit-header -o "$tmp/texts.pot"
# A fixed header, so that the template changes only when the texts do.
{ cat <<'HEADER'
# Template of every text the BV7 Configuration Utility translates.
# Made by scripts/extract-texts.sh; scripts/update-po.sh merges it into po/<lang>.po.
msgid ""
msgstr ""
"Project-Id-Version: bv7config\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"

HEADER
  cat "$tmp/texts.pot"; } > "$out"
