#!/usr/bin/env bash
# Runs a command as an ordinary user account, the way a technician runs the program.
# Root ignores TIOCEXCL and file permissions, so a test run as root cannot see a port
# that locks every later open out, or a file the user may not read.
#
#   scripts/as-test-user.sh [--writable DIR]... [--readable DIR]... -- COMMAND [ARG]...
#
# Started by an ordinary user, it runs the command as it is. Started by root, it runs
# it as the account $BV7_TEST_USER (default "bv7test", made as a system account with
# no login and no home when it is missing), with:
#   - a fresh private home removed afterwards: HOME, TMPDIR and XDG_RUNTIME_DIR point
#     into it, so every temporary folder a test makes is the account's own;
#   - each --writable DIR handed to the account (chown -R): the build tree, where ctest
#     writes Testing/ and the test lists it finds at run time;
#   - each --readable DIR (and every --writable DIR) reachable and readable: a folder on
#     the way that the account may not pass (a clone under /root, which is 0700) gets an
#     ACL entry that lets this one account pass through (search only, no listing; with
#     chmod o+x where ACLs cannot be set), and a tree whose files others may not read (a
#     clone made under umask 077) gets read ACL entries for the account. Both are put
#     back as they were when the command ends.
# The environment is passed on (LANG, ASAN_OPTIONS, UBSAN_OPTIONS, CI, ...), except
# what belongs to root's own session. The exit status is the command's.
set -euo pipefail

writable=() readable=()
while (($#)); do
  case $1 in
    --writable) writable+=("$(realpath "$2")"); shift 2 ;;
    --readable) readable+=("$(realpath "$2")"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
(($#)) || { echo "usage: $0 [--writable DIR]... [--readable DIR]... -- COMMAND [ARG]..." >&2; exit 2; }

if [[ $(id -u) -ne 0 ]]; then
  exec "$@"
fi

user=${BV7_TEST_USER:-bv7test}
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
as_user() { setpriv --reuid="$user" --regid="$user" --init-groups --no-new-privs -- "$@"; }

home=$(mktemp -d /tmp/bv7-test-user.XXXXXX)
saved_acls=$home.acls
restore=()   # commands that put back what was granted, run in reverse order at the end
cleanup() {
  local i
  for ((i = ${#restore[@]} - 1; i >= 0; i--)); do eval "${restore[i]}" || true; done
  rm -rf "$home" "$saved_acls"*
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Lets the account pass through one folder it may not pass.
grant_passage() {
  local dir=$1 n=${#restore[@]}
  if command -v setfacl >/dev/null && getfacl --absolute-names -p "$dir" >"$saved_acls.$n" 2>/dev/null &&
     setfacl -m "u:$user:--x" "$dir" 2>/dev/null; then
    restore+=("setfacl --restore=$(printf %q "$saved_acls.$n")")
  else
    chmod o+x "$dir"
    restore+=("chmod o-x $(printf %q "$dir")")
  fi
}

# Makes dir and the way to it usable by the account.
make_reachable() {
  local dir=$1 path="" part parts n
  IFS=/ read -ra parts <<<"${dir#/}"
  for part in "${parts[@]}"; do
    path+=/$part
    as_user test -x "$path" || grant_passage "$path"
  done
  # Files others may not read (a private umask at clone time): read ACLs for the account.
  if [[ -n $(find "$dir" -xdev ! -user "$user" \( ! -perm -o=r -o \( -type d ! -perm -o=x \) \) -print -quit) ]]; then
    command -v setfacl >/dev/null || { echo "$dir is not readable by $user, and setfacl is missing" >&2; exit 1; }
    n=${#restore[@]}
    getfacl --absolute-names -R -p "$dir" >"$saved_acls.$n"
    setfacl -R -m "u:$user:rX" "$dir"
    restore+=("setfacl --restore=$(printf %q "$saved_acls.$n")")
  fi
}

for dir in "${writable[@]}"; do
  chown -R "$user:" "$dir"
done
for dir in "${readable[@]}" "${writable[@]}"; do
  make_reachable "$dir"
done

install -d -o "$user" -g "$user" -m 0700 "$home/tmp" "$home/run"
# Xvfb's socket folder belongs to root, as on a desktop; an X server started by the
# account would otherwise make it its own.
[[ -d /tmp/.X11-unix ]] || install -d -m 1777 /tmp/.X11-unix
chown "$user:" "$home"
chmod 0700 "$home"

unset XAUTHORITY DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME MAIL SUDO_USER SUDO_UID SUDO_GID
status=0
HOME=$home USER=$user LOGNAME=$user TMPDIR=$home/tmp XDG_RUNTIME_DIR=$home/run as_user "$@" || status=$?
exit $status
