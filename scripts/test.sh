#!/usr/bin/env bash
# Builds and runs the whole test suite: the normal build, then the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a
# short bounded time. GUI tests run in a real GTK window under Xvfb.
#
# The tests run as an ordinary user, as the program does: started as root (CI is),
# this script builds as root and runs ctest as the account of scripts/as-test-user.sh,
# which it hands the build trees to and lets read the source tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" --locales

# What the build makes must be readable by the account that runs the tests.
umask 022
jobs=$(nproc)
export LANG=C.UTF-8 LC_ALL=
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && "$root/scripts/as-test-user.sh" --writable . --readable "$root" -- \
     "$root/scripts/with-xvfb.sh" ctest --output-on-failure -j "$jobs" --timeout 300)
}

echo "== build and test"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== sanitizer build and test"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DBV7_SANITIZE=ON -DBV7_BUILD_BENCH=OFF

if [[ -x "$root/scripts/fuzz.sh" ]]; then
  echo "== fuzz targets"
  "$root/scripts/fuzz.sh" "${BV7_FUZZ_SECONDS:-30}"
fi
