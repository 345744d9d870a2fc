#!/usr/bin/env bash
# The libFuzzer targets, built with clang in build-fuzz/.
#   fuzz-run.sh build [jobs]      configure and build them
#   fuzz-run.sh run [seconds]     run every target at once for that long (default 45), each on
#                                 its own corpus and seeds; fails if any target finds a crash
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
build)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDSP_FUZZ=ON -DDSP_BUILD_UI=OFF -DDSP_BUILD_TESTS=OFF -DDSP_BUILD_BENCH=OFF
  # Only the fuzz targets: the programs and the rest are built and tested elsewhere.
  cmake --build build-fuzz -j "${2:-$(nproc)}" --target fuzz_targets
  ;;
run)
  seconds=${2:-45}
  pids=()
  names=()
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    mkdir -p "build-fuzz/corpus/$name"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    "$f" -max_total_time="$seconds" -print_final_stats=1 "build-fuzz/corpus/$name" "${seeds[@]}" \
      >"build-fuzz/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  failed=0
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "== ${names[$i]}: $(grep -h '^Done ' "build-fuzz/${names[$i]}.log" || echo done)"
    else
      tail -60 "build-fuzz/${names[$i]}.log"
      echo "== ${names[$i]} failed (log: build-fuzz/${names[$i]}.log)" >&2
      failed=1
    fi
  done
  exit "$failed"
  ;;
*)
  echo "usage: fuzz-run.sh build [jobs] | run [seconds]" >&2
  exit 2
  ;;
esac
