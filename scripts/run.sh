#!/usr/bin/env bash
# Builds the console and the processor simulator, starts a simulator serving device IDs 1 and 5
# on a pseudo-terminal, and opens the console. The simulator stops when the console closes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target dspsim console

state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/dsp-console"
mkdir -p "$state_dir"
build/dspsim --ids "${DSPSIM_IDS:-1,5}" --state "$state_dir/dspsim-state.bin" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
sleep 0.5

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is set: the console runs on a virtual X display (Xvfb) and cannot be seen."
  echo "Run this from a desktop session (or with DISPLAY set) to use it."
  xvfb-run -a build/console "$@"
else
  build/console "$@"
fi
