#!/usr/bin/env bash
# The installed program, laid out by its Debian package: the package is built from
# this build folder and unpacked into a folder of the test's own (no root needed).
# Its fields and file list, the desktop entry, the metainfo and the icons are
# checked; then the launcher on PATH is started from another folder with a fresh
# HOME, the way the desktop menu starts it, and its window is closed again.
#
#   installed_program_test.sh BUILD_DIR CLOSE_WINDOW APP_ID
set -euo pipefail
build=$1 closer=$2 app_id=$3
work=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n $sim_pid ]] && { kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' ||
  fail "the locale de_DE.UTF-8 is not generated (scripts/deps.sh --locales)"

# The package.
(cd "$build" && cpack -G DEB -B "$work/pkg") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/pkg/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == bv7config ]] || fail "Package: $(field Package)"
[[ $(field Section) == comm ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Description | wc -l) -ge 3 ]] || fail "Description without a long part: $(field Description)"
# Depends computed from what the programs link: the toolkit's GUI library and libc.
depends=$(field Depends)
[[ $depends == *libwxgtk3.2* ]] || fail "Depends lacks the toolkit: $depends"
[[ $depends == *libc6* ]] || fail "Depends lacks libc6: $depends"

# Exactly these files, and no maintainer scripts or conffiles: removing the package
# leaves nothing of it behind.
expected=$(sort <<LIST
./usr/bin/bv7cli
./usr/bin/bv7config
./usr/bin/bv7sim
./usr/lib/bv7config/bv7config
./usr/share/applications/$app_id.desktop
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/48x48/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/locale/de/LC_MESSAGES/vdx.mo
./usr/share/man/man1/bv7cli.1
./usr/share/metainfo/$app_id.metainfo.xml
LIST
)
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[[ $files == "$expected" ]] || fail "package files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$files"))"
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm conffiles; do
  [[ ! -e $work/control/$script ]] || fail "the package has $script"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
for program in usr/bin/bv7cli usr/bin/bv7config usr/bin/bv7sim usr/lib/bv7config/bv7config; do
  [[ -x $root/$program ]] || fail "$program is not executable"
  # Only the suite's own build of bv7cli lets its clock be sped up from outside.
  ! grep -q BV7_TEST_CLOCK_RATE "$root/$program" || fail "$program reads BV7_TEST_CLOCK_RATE"
done

# Desktop entry and metainfo as the desktop's own tools see them.
desktop=$share/applications/$app_id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]] || fail "desktop-file-validate: $out"
grep -qx "Exec=bv7config" "$desktop" || fail "the desktop entry does not start the launcher"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate"; }

# The icon: the SVG renders, and each PNG is a PNG of its folder's size.
rsvg-convert -w 16 -h 16 -o "$work/svg.png" "$share/icons/hicolor/scalable/apps/$app_id.svg" ||
  fail "the SVG icon does not render"
for size in 48 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is no PNG"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [[ $width == "$size" && $height == "$size" ]] || fail "$png is ${width}x$height"
done

# bv7cli as installed: its manual page, and German from the installed catalog,
# started from PATH in an unrelated folder.
grep -q '^\.TH BV7CLI 1' "$share/man/man1/bv7cli.1" || fail "bv7cli.1 is no manual page of bv7cli"
cli_help=$(env -C "$work" -i PATH="$root/usr/bin:/usr/bin:/bin" LANG=de_DE.UTF-8 bv7cli --help) ||
  fail "bv7cli --help: status $?"
[[ $cli_help == Aufruf:\ bv7cli* ]] || fail "bv7cli --help is not German: $(head -n 2 <<<"$cli_help")"

# Starts the launcher from PATH in an unrelated folder, with the given environment,
# expects a window whose title starts with TITLE, closes it, and expects status 0.
elsewhere=$work/elsewhere home=$work/home
mkdir -p "$elsewhere" "$home"
start() {
  local title=$1; shift
  env -C "$elsewhere" -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$home" DISPLAY="$DISPLAY" \
    ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} NO_AT_BRIDGE=1 "$@" bv7config &
  local pid=$!
  if ! "$closer" "$pid" "$title" 20000; then
    kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
    fail "no window titled '$title' (environment: $*)"
  fi
  wait "$pid" || fail "exit status $? (environment: $*)"
  [[ -z $(ls -A "$elsewhere") ]] || fail "files left in the folder it was started from: $(ls -A "$elsewhere")"
}

# First start: a German session, no ~/.config yet, no lng/ anywhere near: the
# folder is created, the installed catalog gives German, config.ini lands there.
folder=$home/.config/bv7config
start "BV7 Konfigurationsprogramm" LANG=de_DE.UTF-8
grep -qx "\[SYSTEM\]" "$folder/config.ini" || fail "no config.ini in $folder"

# Second start: the folder and a settings file of the technician's are kept as they are.
printf '[SYSTEM]\nSerialPort=com7\n' >"$folder/config.ini"
cp "$folder/config.ini" "$work/config.before"
start "BV7 Configuration Utility" LANG=C.UTF-8
cmp -s "$folder/config.ini" "$work/config.before" || fail "config.ini changed: $(cat "$folder/config.ini")"

# XDG_CONFIG_HOME names the folder; lng/ there wins over the installed catalog, and
# ports/ there maps the port names: with every other name masked and the simulator
# on com9, the first start remembers com9.
folder=$work/xdg/bv7config
mkdir -p "$folder/lng/de" "$folder/ports"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "BV7 Configuration Utility"\nmsgstr "BV7 Testkatalog"\n' \
  >"$work/test.po"
msgfmt -o "$folder/lng/de/vdx.mo" "$work/test.po"
for n in $(seq 1 63); do [[ $n == 9 ]] || ln -s "/nonexistent/tty$n" "$folder/ports/com$n"; done
(cd "$folder" && exec "$root/usr/bin/bv7sim" --link ports/com9 --state-dir "$work/sim-state" >"$work/sim.log" 2>&1) &
sim_pid=$!
for _ in $(seq 200); do [[ -f $work/sim-state/ready ]] && break; sleep 0.05; done
[[ -f $work/sim-state/ready ]] || { cat "$work/sim.log"; fail "the installed simulator did not get ready"; }
start "BV7 Testkatalog" LANG=de_DE.UTF-8 XDG_CONFIG_HOME="$work/xdg"
grep -qx "SerialPort=com9" "$folder/config.ini" || fail "config.ini: $(cat "$folder/config.ini" 2>&1)"
# bv7cli by the same rule: lng/ of the folder it runs in wins over the installed
# catalog (this one does not translate the usage text).
cli_help=$(env -C "$folder" -i PATH="$root/usr/bin:/usr/bin:/bin" LANG=de_DE.UTF-8 bv7cli --help) ||
  fail "bv7cli --help in $folder: status $?"
[[ $cli_help == Usage:\ bv7cli* ]] || fail "bv7cli took the installed catalog over lng/: $(head -n 1 <<<"$cli_help")"

echo "package, layout and launcher as installed: all good"
