# Shared by the launcher tests: a scratch folder, failure reporting and a clean environment
# (CTest passes its own, which may name a display or Qt's offscreen platform).
set -uo pipefail
: "${DSP_BUILD_DIR:?the build folder}"
: "${DSP_SOURCE_DIR:?the source folder}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export DSPSIM_REGISTRY_DIR="$scratch/registry"
export XDG_STATE_HOME="$scratch/state"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DSP_CONSOLE_SCREENSHOT DSPSIM_IDS

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  [ "$failures" -eq 0 ] && echo "all checks passed"
  exit $((failures > 0))
}

# An X display number no server listens on.
free_display() {
  local n
  for n in $(seq 907 990); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }
  done
}
