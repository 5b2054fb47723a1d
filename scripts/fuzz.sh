#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) and runs each for the
# given number of seconds (default 60), starting from its seed corpus in
# fuzz/corpus/<target> (and with the dictionary fuzz/<target>.dict if there is one).
# New inputs go to a scratch copy, not into the repository;
# a crash input is kept in build-fuzz/crashes/<target>/ and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
"$root/scripts/deps.sh"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBV7_BUILD_FUZZ=ON -DBV7_BUILD_TESTS=OFF -DBV7_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null

status=0
for target in build-fuzz/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  scratch=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$scratch/" 2>/dev/null || true
  mkdir -p "build-fuzz/crashes/$name"
  log=build-fuzz/fuzz_$name.log
  dict=()
  [[ -f fuzz/$name.dict ]] && dict=(-dict="fuzz/$name.dict")
  if ASAN_OPTIONS=detect_leaks=0 "$target" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name/" "$scratch" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $name: $runs runs in ${seconds}s, no finding"
  else
    echo "fuzz $name: FINDING (see $log and build-fuzz/crashes/$name/)"
    tail -n 30 "$log"
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
