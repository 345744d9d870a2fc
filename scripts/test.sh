#!/usr/bin/env bash
# Builds and runs every test: an optimised build with the benchmarks, the Debian package (lintian,
# installed into a clean Debian 12 root), every test under ASan and UBSan, and a short run of each
# fuzz target.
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
# The tests spend most of their time waiting on the line's real periods, not on the CPU: six at
# a time keep two cores about half busy under the sanitizers.
asan_test_jobs=$((jobs * 3))
export QT_QPA_PLATFORM=offscreen

kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
trap 'for p in $(jobs -p); do kill_tree "$p"; done' EXIT
# Waits for a job started in the background; on failure shows the end of its log.
wait_job() {
  if ! wait "$1"; then
    tail -40 "$2"
    echo "$3 failed (log: $2)" >&2
    exit 1
  fi
}

# The optimised build is what the package holds and the benchmarks measure; the tests run once,
# in the sanitizer build below, so this one builds no test program. The package is stripped, so
# it carries no debug information either.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDSP_BUILD_TESTS=OFF -DDSP_BUILD_BENCH=ON
cmake --build build -j "$jobs"
stage_done "optimised build"

# The package check waits mostly on the Debian mirror and dpkg; the sanitizer and fuzz builds
# share the cores.
pkg_log=build/package-check.log
bash scripts/package-check.sh build >"$pkg_log" 2>&1 &
pkg_pid=$!
fuzz_pid=""
if [ -d fuzz ] && ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  fuzz_log=build/fuzz-build.log
  bash scripts/fuzz-run.sh build "$jobs" >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDSP_SANITIZE=ON -DDSP_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
[ -z "$fuzz_pid" ] || wait_job "$fuzz_pid" "$fuzz_log" "fuzz build"
stage_done "ASan+UBSan and fuzz builds"

# The longest tests first: durations a sanitizer run measured (tests/ctest-cost.txt), until this
# folder has measured its own.
mkdir -p build-asan/Testing/Temporary
[ -f build-asan/Testing/Temporary/CTestCostData.txt ] ||
  cp tests/ctest-cost.txt build-asan/Testing/Temporary/CTestCostData.txt
# Every test, under the sanitizers. The tests that run the line at its real periods get the
# machine to themselves: a pseudo-terminal's bytes wait for the kernel's workers, and with both
# cores busy they can wait longer than the processor's retry limit.
# Qt test programs switch the leak check off themselves (Qt and fontconfig keep caches until exit).
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$asan_test_jobs"
stage_done "ASan+UBSan tests"

if [ -n "$fuzz_pid" ]; then
  bash scripts/fuzz-run.sh run "${FUZZ_SECONDS:-45}"
  stage_done "fuzz runs"
fi

wait_job "$pkg_pid" "$pkg_log" "package check"
cat "$pkg_log"
times+=("$(printf '%-32s %4d s (beside the stages above)' "package check" "$(sed -n 's/^package check passed in \([0-9]*\) s$/\1/p' "$pkg_log")")")
stage_done "waiting for the package check"

printf '%s\n' "== stage times" "${times[@]}" "$(printf '%-32s %4d s' total $((SECONDS - started)))"
echo "all tests passed"
