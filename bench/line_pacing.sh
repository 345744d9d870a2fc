#!/usr/bin/env bash
# Figures of the two line pacings against dspsim --baud (replies paced as a 9600 baud line would
# carry them): for each transfer dspctl's wall time in Standard and Fast pacing, and the line's
# own time for the bytes the transfer moved (each request with its three 0xFF, each reply with
# its one, 10 bits a byte at 9600 baud), counted from the simulator's frame log.
# Run by hand, never from the tests; it takes about five minutes:
#   bench/line_pacing.sh [build folder] [text a row's name must hold]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
only=${2:-}
work=$(mktemp -d)
export DSPSIM_REGISTRY_DIR=$work/registry
mkdir -p "$DSPSIM_REGISTRY_DIR"
sim_pid=
port=

cleanup() {
    if [[ -n $sim_pid ]]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

start_sim() { # ids log
    : >"$work/sim.out"
    "$build/dspsim" --ids "$1" --baud --log "$2" >"$work/sim.out" 2>"$work/sim.err" &
    sim_pid=$!
    for _ in $(seq 200); do
        port=$(sed -n '1s/.* on //p' "$work/sim.out")
        [[ -n $port ]] && return 0
        sleep 0.05
    done
    echo "dspsim did not start: $(cat "$work/sim.err")" >&2
    exit 1
}

stop_sim() {
    kill "$sim_pid"
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
}

# Seconds the logged frames take on the line.
line_seconds() {
    awk '/ pc>dsp frame / { n += 3 }
         / dsp>pc frame / { n += 1 }
         / (pc>dsp|dsp>pc) frame / { split($0, part, " \\| "); n += split(part[2], bytes, " ") }
         END { printf "%.1f", n * 10 / 9600 }' "$1"
}

# Runs one dspctl command against a fresh simulator; prints "wall line" in seconds.
measure() { # ids pacing command args...
    local ids=$1 pacing=$2 log="$work/frames.log"
    shift 2
    rm -f "$log"
    start_sim "$ids" "$log"
    local t0 t1
    t0=$(date +%s.%N)
    "$build/dspctl" "$@" --port "$port" --pacing "$pacing" >/dev/null 2>"$work/dspctl.err" ||
        { echo "dspctl $* failed: $(cat "$work/dspctl.err")" >&2; exit 1; }
    t1=$(date +%s.%N)
    stop_sim
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') $(line_seconds "$log")"
}

row() { # name ids command args...
    local name=$1 ids=$2
    shift 2
    [[ -z $only || $name == *"$only"* ]] || return 0
    read -r standard line < <(measure "$ids" standard "$@")
    read -r fast _ < <(measure "$ids" fast "$@")
    printf '| %s | %s s | %s s | %s s | %.2f |\n' "$name" "$standard" "$fast" "$line" \
        "$(awk -v f="$fast" -v l="$line" 'BEGIN { print f / l }')"
}

"$build/dspctl" --help >/dev/null
echo "| Transfer | Standard | Fast | Line time | Fast / line |"
echo "|---|---|---|---|---|"
row "connection read (43 frames)" 1 read --id 1 -o "$work/live.dia"
row "bank backup (30 names, 360 records)" 1 backup --id 1 -o "$work/bank.dat"
row "store all, with its read-back" 1 restore --id 1 "$work/bank.dat"
row "search 1..250, two processors" 1,5 search --from 1 --to 250
