#!/usr/bin/env bash
# Builds what changed, starts a simulator serving device IDs 1 and 5 on a pseudo-terminal and
# opens the console against it. Exits with the console's status; the simulator stops with it.
#
# Without a display the console runs once on a virtual X display, connects to the simulator
# (as "Device->PC" would), saves console.png in the current directory and closes, so nothing
# invisible is left running.
#
#   DSP_BUILD_DIR   build folder (default: build in the repository)
#   DSPSIM_IDS      device IDs the simulator serves (default 1,5)
set -euo pipefail
caller_dir=$PWD
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${DSP_BUILD_DIR:-$repo/build}
bash "$repo/scripts/install-deps.sh" run

# Configure once; afterwards ninja reruns CMake by itself when a CMakeLists changed. Running needs
# no test tool chain; a folder the test command configured keeps its tests.
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDSP_BUILD_TESTS=OFF -DDSP_BUILD_BENCH=OFF "${launcher[@]}"
fi
cmake --build "$build" -j "$(nproc)" --target dspsim dspconsole dspctl

state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/dsp-console"
mkdir -p "$state_dir"
sim_out=$(mktemp)
"$build/dspsim" --ids "${DSPSIM_IDS:-1,5}" --state "$state_dir/dspsim-state.bin" >"$sim_out" 2>&1 &
sim_pid=$!
stop_sim() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -f "$sim_out"
}
trap stop_sim EXIT

# Wait (bounded) until the simulator serves its line, so the console's port list shows it.
for _ in $(seq 50); do
  grep -q "serving" "$sim_out" && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
if grep -q "serving" "$sim_out"; then
  sed -n 's/^/  /p' "$sim_out" | head -n 1
else
  echo "run.sh: the simulator did not start; the console opens without it:" >&2
  sed 's/^/  /' "$sim_out" >&2
fi

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  shot="$caller_dir/console.png"
  rm -f "$shot"
  echo "No display: the console runs once on a virtual X display (Xvfb), connects to the"
  echo "simulator, saves a picture and closes."
  # The simulator's line, from its start-up line ("... on /dev/pts/N").
  sim_port=$(sed -n 's/^dspsim: serving .* on \(\/dev\/[^ ]*\)$/\1/p' "$sim_out" | head -n 1)
  # The console closes itself after the picture; the timeout only guards against a hang. The
  # screen is larger than the framed window (1024 wide, over 800 high with its bars), so the
  # picture shows all of it, the status bar included. -n:
  # two runs at once rarely pick the same first display number.
  DSP_CONSOLE_CONNECT="$sim_port" DSP_CONSOLE_SCREENSHOT="$shot" timeout --kill-after=5 60 \
    xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" "$build/dspconsole" "$@" || status=$?
  if [ "$status" -eq 0 ] && [ -s "$shot" ]; then
    echo "Screenshot: $shot"
  else
    echo "run.sh: the console did not save a screenshot (status $status)." >&2
    [ "$status" -ne 0 ] || status=1
  fi
  echo "To use the console, run this from a desktop session, or over SSH with X forwarding (ssh -X)."
else
  "$build/dspconsole" "$@" || status=$?
fi
exit "$status"
