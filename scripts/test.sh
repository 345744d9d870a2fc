#!/usr/bin/env bash
# Builds and runs every test: a normal build, the Debian package (lintian, installed into a
# clean Debian 12 root), the same tests under ASan and UBSan, and a short run of each fuzz target.
# Prints the time of each stage at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
times=()
stage_start=$SECONDS
stage_done() { times+=("$(printf '%-28s %4d s' "$1" $((SECONDS - stage_start)))"); stage_start=$SECONDS; }

bash scripts/install-deps.sh test
stage_done "packages"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDSP_BUILD_TESTS=ON -DDSP_BUILD_BENCH=ON
cmake --build build -j "$jobs"
stage_done "build"

# The package check waits mostly on the Debian mirror and dpkg: it runs beside the next stages.
pkg_log=build/package-check.log
bash scripts/package-check.sh build >"$pkg_log" 2>&1 &
pkg_pid=$!
trap 'kill "$pkg_pid" 2>/dev/null || true' EXIT

ctest --test-dir build --output-on-failure -j "$jobs"
stage_done "tests"

# Qt and fontconfig keep caches alive until exit; leaks are checked on the Qt-free tests only.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDSP_SANITIZE=ON -DDSP_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
stage_done "ASan+UBSan build"
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE qt
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L qt
stage_done "ASan+UBSan tests"

if [ -d fuzz ] && ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDSP_FUZZ=ON -DDSP_BUILD_UI=OFF -DDSP_BUILD_TESTS=OFF -DDSP_BUILD_BENCH=OFF
  cmake --build build-fuzz -j "$jobs"
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    mkdir -p "build-fuzz/corpus/$name"
    seeds=""
    [ -d "fuzz/corpus/$name" ] && seeds="fuzz/corpus/$name"
    "$f" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 "build-fuzz/corpus/$name" $seeds
  done
  stage_done "fuzz build and runs"
fi

if ! wait "$pkg_pid"; then
  cat "$pkg_log"
  echo "package check failed" >&2
  exit 1
fi
cat "$pkg_log"
times+=("$(printf '%-28s %4d s (beside the stages above)' "package check" "$(sed -n 's/^package check passed in \([0-9]*\) s$/\1/p' "$pkg_log")")")
stage_done "waiting for the package check"

printf '%s\n' "== stage times" "${times[@]}" "$(printf '%-28s %4d s' total $((SECONDS - started)))"
echo "all tests passed"
