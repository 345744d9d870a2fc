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
grep -q "desktop session" out.txt || fail "no advice on running with a display"
grep -q "serving IDs 1,5" out.txt || fail "the simulator was not started"
[ "$(stat -c %Y "$DSP_BUILD_DIR/build.ninja")" = "$stamp_before" ] ||
  fail "the build was configured again although nothing changed"
[ -z "$(ls -A "$DSPSIM_REGISTRY_DIR" 2>/dev/null)" ] || fail "the simulator was left running"
finish
