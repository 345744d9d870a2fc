#!/usr/bin/env bash
# Builds and runs every test: a normal build, the Debian package (lintian, installed into a
# clean Debian 12 root), the same tests under ASan and UBSan, and a short run of each fuzz target.
# Prints the time of each stage at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
times=()
stage_start=$SECONDS
stage_done() { times+=("$(printf '%-32s %4d s' "$1" $((SECONDS - stage_start)))"); stage_start=$SECONDS; }

bash scripts/install-deps.sh test
stage_done "packages"

jobs=$(nproc)
# The tests spend most of their time waiting on the line's real periods, not on the CPU.
test_jobs=$((jobs * 2))
export QT_QPA_PLATFORM=offscreen

# Builds and fuzzing that run beside tests take only what the tests leave: SCHED_IDLE yields the
# CPU at once to anything that wakes, the kernel workers that move the test lines' bytes included.
if chrt --idle 0 true 2>/dev/null; then
  beside=(chrt --idle 0)
else
  beside=(nice -n 19)
fi
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
trap 'for p in $(jobs -p); do kill_tree "$p"; done' EXIT
# Waits for a job started beside a stage; on failure shows the end of its log.
wait_beside() {
  if ! wait "$1"; then
    tail -40 "$2"
    echo "$3 failed (log: $2)" >&2
    exit 1
  fi
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDSP_BUILD_TESTS=ON -DDSP_BUILD_BENCH=ON
cmake --build build -j "$jobs"
stage_done "build"

# The package check waits mostly on the Debian mirror and dpkg.
pkg_log=build/package-check.log
"${beside[@]}" bash scripts/package-check.sh build >"$pkg_log" 2>&1 &
pkg_pid=$!

# The sanitizer build compiles beside the normal tests.
asan_log=build/asan-build.log
"${beside[@]}" bash -c 'cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDSP_SANITIZE=ON \
  -DDSP_BUILD_BENCH=OFF && cmake --build build-asan -j "$1"' _ "$jobs" >"$asan_log" 2>&1 &
asan_pid=$!

ctest --test-dir build --output-on-failure -j "$test_jobs"
stage_done "tests (ASan build beside)"
wait_beside "$asan_pid" "$asan_log" "ASan+UBSan build"
stage_done "rest of the ASan+UBSan build"

# The fuzz targets build and run beside the sanitizer tests, each for 30 s.
fuzz_log=build/fuzz.log
fuzz_pid=""
if [ -d fuzz ] && ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  "${beside[@]}" bash scripts/fuzz-run.sh "${FUZZ_SECONDS:-30}" "$jobs" >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
fi

# Qt and fontconfig keep caches alive until exit; leaks are checked on the Qt-free tests only.
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$test_jobs" -LE qt
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$test_jobs" -L qt
stage_done "ASan+UBSan tests (fuzzing beside)"

if [ -n "$fuzz_pid" ]; then
  wait_beside "$fuzz_pid" "$fuzz_log" "fuzzing"
  grep -E '^== |stat::number_of_executed_units|^Done ' "$fuzz_log" || true
  stage_done "rest of fuzzing"
fi

wait_beside "$pkg_pid" "$pkg_log" "package check"
cat "$pkg_log"
times+=("$(printf '%-32s %4d s (beside the stages above)' "package check" "$(sed -n 's/^package check passed in \([0-9]*\) s$/\1/p' "$pkg_log")")")
stage_done "waiting for the package check"

printf '%s\n' "== stage times" "${times[@]}" "$(printf '%-32s %4d s' total $((SECONDS - started)))"
echo "all tests passed"
