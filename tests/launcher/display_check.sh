#!/usr/bin/env bash
# The console checks the display before Qt starts: an unreachable one gives a clear message
# and status 2 instead of Qt's abort.
source "$(dirname "$0")/common.sh"
console="$DSP_BUILD_DIR/dspconsole"
bad=$(free_display)

# environment | expected message
cases=(
  "DISPLAY=$bad|the display does not answer (DISPLAY=$bad)"
  "DISPLAY=$bad QT_QPA_PLATFORM=xcb|the display does not answer (DISPLAY=$bad)"
  "WAYLAND_DISPLAY=$scratch/no-such-socket|the display does not answer (WAYLAND_DISPLAY=$scratch/no-such-socket)"
  "DISPLAY=unix$bad.0 WAYLAND_DISPLAY=wayland-907|the display does not answer (DISPLAY=unix$bad.0, WAYLAND_DISPLAY=wayland-907)"
  "HOME=$scratch|no display found (DISPLAY and WAYLAND_DISPLAY are not set)"
)
for row in "${cases[@]}"; do
  vars=${row%%|*}
  want=${row#*|}
  # shellcheck disable=SC2086  # the row holds several assignments
  err=$(env $vars timeout 20 "$console" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] || fail "[$vars] status $status, expected 2"
  grep -qF "dspconsole: $want" <<<"$err" || fail "[$vars] message was: $err"
  grep -qF "xvfb-run -a dspconsole" <<<"$err" || fail "[$vars] no advice in: $err"
  grep -q "Reinstalling" <<<"$err" && fail "[$vars] Qt aborted instead"
done

# A fresh Xvfb resets when its last client leaves: the check's own connection must not be the
# last one before Qt connects, or Qt aborts on a server that is resetting.
if command -v Xvfb >/dev/null; then
  for round in 1 2 3; do
    fresh=$(free_display)
    Xvfb "$fresh" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${fresh#:}" ] && break; sleep 0.05; done
    painted="$scratch/painted-$round"
    err=$(DISPLAY=$fresh DSP_FIRST_PAINT_FILE=$painted timeout 60 "$console" 2>&1 >/dev/null)
    status=$?
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
    [ "$status" -eq 0 ] && [ -s "$painted" ] || fail "round $round on a fresh Xvfb: status $status: $err"
  done
fi

version=$(DISPLAY=$bad "$console" --version)
[ "$version" = "dspconsole $(sed -n 's/^project(dspconsole VERSION \([0-9.]*\).*/\1/p' \
  "$DSP_SOURCE_DIR/CMakeLists.txt")" ] || fail "--version printed '$version'"
finish
