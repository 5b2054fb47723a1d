#!/usr/bin/env bash
# Builds and runs the firmware upload benchmark: an srec_cat image of 4096 data
# records through FirmwareUpload and SerialComm over a pseudo-terminal, to the
# simulator paced at 115200 baud, with turnarounds of 0, 0.45, 1.5 and 16 ms.
# Extra arguments go to the benchmark (--records N, --record-bytes B, --baud N,
# --turnarounds MS,MS,..., --runs N: each turnaround runs N times, default 3, and the
# run with the median ratio is reported).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target upload_bench bv7sim
build/bench/upload_bench "$@"
