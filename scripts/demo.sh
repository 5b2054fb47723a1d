#!/usr/bin/env bash
# Builds the utility and the terminal simulator, then opens the utility in a demo
# working folder (./demo) with the simulated terminal on com1, so that Configure,
# Read, Write, Defaults, Update and Erase all work without hardware. The simulator
# stops when the utility is closed.
#
#   scripts/demo.sh                                   WiFi terminal, version 3
#   scripts/demo.sh --kind gprs --version 2           any bv7sim options instead
#   scripts/demo.sh --scenario sim/scenarios/slow-line.scn
#
# The demo folder keeps what the simulated terminal stored (demo/sim-state) and a
# firmware image to try Update with (demo/Brisvenda_4_FW.mhx).
set -euo pipefail
start_dir=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/deps.sh"
cmake -S . -B build -G Ninja
cmake --build build

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "There is no display to open the utility on. Run the demo under Xvfb:" >&2
  echo "    xvfb-run -a scripts/demo.sh $*" >&2
  echo "(or from a desktop session, or over ssh -X)." >&2
  exit 1
fi

demo="$root/demo"
mkdir -p "$demo"
rm -rf "$demo/lng"
cp -r "$root/build/lng" "$demo/lng"
# The file name the utility proposes at the first update.
if [[ ! -f "$demo/Brisvenda_4_FW.mhx" ]]; then
  head -c 16384 /dev/urandom > "$demo/Brisvenda_4_FW.bin"
  srec_cat "$demo/Brisvenda_4_FW.bin" -binary -execution-start-address=0 -o "$demo/Brisvenda_4_FW.mhx"
fi

# Options for the simulator; scenario files are taken relative to where the demo
# was started. The terminal restarts by itself every few seconds while nobody
# configures it, standing in for the technician who restarts it when the utility
# asks (Update opens the port before the file is chosen, and catches the boot
# loader at a later restart); later options override this.
sim_args=(--auto-restart-ms 2000)
if (($# == 0)); then
  sim_args+=(--scenario "$root/sim/scenarios/wifi-v3.scn")
fi
while (($#)); do
  case "$1" in
    --scenario) sim_args+=(--scenario "$(cd "$start_dir" && realpath "$2")"); shift 2 ;;
    --scenario=*) sim_args+=(--scenario "$(cd "$start_dir" && realpath "${1#--scenario=}")"); shift ;;
    *) sim_args+=("$1"); shift ;;
  esac
done

cd "$demo"
"$root/build/sim/bv7sim" --link ports/com1 --state-dir sim-state --keep-state "${sim_args[@]}" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -f sim-state/ready ]] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "The terminal simulator did not start." >&2; exit 1; }
  sleep 0.05
done
[[ -f sim-state/ready ]] || { echo "The terminal simulator did not get ready." >&2; exit 1; }

echo "Simulated terminal on com1 (demo/ports/com1); what it stores: demo/sim-state/."
echo "Choose com1 and press Configure; Update offers demo/Brisvenda_4_FW.mhx."
"$root/build/bv7config"
