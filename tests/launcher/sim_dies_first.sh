#!/usr/bin/env bash
# The run command ends with the console's status, whatever became of the simulator.
source "$(dirname "$0")/common.sh"
cd "$scratch"

# The simulator is killed while the console runs; then the console is stopped by SIGTERM.
QT_QPA_PLATFORM=offscreen bash "$DSP_SOURCE_DIR/scripts/run.sh" >out.txt 2>&1 &
run_pid=$!
sim_pid=""
for _ in $(seq 200); do
  port=$(ls "$DSPSIM_REGISTRY_DIR"/*.port 2>/dev/null | head -n 1)
  [ -n "$port" ] && { sim_pid=$(basename "$port" .port); break; }
  sleep 0.1
done
console_pid=""
for _ in $(seq 200); do
  console_pid=$(pgrep -P "$run_pid" -x dspconsole)
  [ -n "$console_pid" ] && break
  sleep 0.1
done
if [ -z "$sim_pid" ] || [ -z "$console_pid" ]; then
  fail "simulator ($sim_pid) or console ($console_pid) did not start"
  kill "$run_pid" 2>/dev/null
else
  kill -KILL "$sim_pid"
  sleep 0.5
  kill -0 "$console_pid" 2>/dev/null || fail "the console ended with the simulator"
  kill -TERM "$console_pid"
fi
wait "$run_pid"
status=$?
cat out.txt
[ "$status" -eq 143 ] || fail "run.sh ended with $status, expected the console's 143 (SIGTERM)"

# The simulator refuses to start at all; the console still runs, saves its picture and ends 0.
DSPSIM_IDS=0 timeout 120 bash "$DSP_SOURCE_DIR/scripts/run.sh" >out2.txt 2>&1
status=$?
cat out2.txt
[ "$status" -eq 0 ] || fail "run.sh ended with $status after the simulator failed, expected 0"
grep -q "the simulator did not start" out2.txt || fail "the simulator's failure is not reported"
[ -s console.png ] || fail "no screenshot without the simulator"
finish
