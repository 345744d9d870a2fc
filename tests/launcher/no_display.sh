#!/usr/bin/env bash
# With no display, the run command shows the console once on a virtual display, writes
# console.png where it was started, says how to run it for real and ends by itself with 0.
source "$(dirname "$0")/common.sh"

stamp_before=$(stat -c %Y "$DSP_BUILD_DIR/build.ninja")
cd "$scratch"
timeout 120 bash "$DSP_SOURCE_DIR/scripts/run.sh" >out.txt 2>&1
status=$?
cat out.txt

[ "$status" -eq 0 ] || fail "run.sh ended with $status, expected 0"
head -c 8 console.png 2>/dev/null | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" ||
  fail "console.png is missing or not a PNG"
grep -qF "Screenshot: $scratch/console.png" out.txt || fail "the screenshot's path is not printed"
# The PNG header's width and height: the whole framed window (client area 1024 x 745 plus the
# menu bar, tool bar and status bar), not a screen that cuts off its bottom.
read -r width height < <(od -An -tu1 -j16 -N8 console.png |
  awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
[ "$width" -eq 1024 ] || fail "the picture is $width pixels wide, not the window's 1024"
[ "$height" -gt 800 ] || fail "the picture is $height pixels high: the status bar is cut off"
grep -q "desktop session" out.txt || fail "no advice on running with a display"
grep -q "serving IDs 1,5" out.txt || fail "the simulator was not started"
[ "$(stat -c %Y "$DSP_BUILD_DIR/build.ninja")" = "$stamp_before" ] ||
  fail "the build was configured again although nothing changed"
[ -z "$(ls -A "$DSPSIM_REGISTRY_DIR" 2>/dev/null)" ] || fail "the simulator was left running"
finish
