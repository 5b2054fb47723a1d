#!/usr/bin/env bash
# Builds the Debian package of the utility (with the terminal simulator) in
# build-package/ and prints its path. Install it with
#   sudo apt install ./build-package/bv7config_<version>_<arch>.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBV7_BUILD_TESTS=OFF -DBV7_BUILD_BENCH=OFF >/dev/null
cmake --build build-package
(cd build-package && cpack -G DEB >/dev/null)
ls "$root"/build-package/bv7config_*.deb
