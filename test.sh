#!/usr/bin/env bash
# Checks that every include points down a layer (scripts/check_layers.sh), then builds and runs
# every test: once plainly, then the Windows build's under Wine (scripts/windows_stage.sh), once
# more with AddressSanitizer and UndefinedBehaviorSanitizer (all but the end-to-end programs,
# label e2e), and the threaded tests once more with ThreadSanitizer; then each fuzz target of
# tests/fuzz (clang, libFuzzer) for a short, fixed number of inputs.
# Each configuration keeps its own build folder, so a second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test

jobs=$(nproc)
configure() {  # folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# Line tables (-g1) are all the debug information a failing test's stack trace needs, and an
# optimised build compiles about a third faster without the rest; ThreadSanitizer's build takes
# -O1, which its authors advise, in half the time of -O2. lld links the test programs in less
# than half the time of the default linker.
lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
optimised() {  # RelWithDebInfo's flags for C and C++, one argument a line
  printf '%s\n' "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$1" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$1"
}
mapfile -t o2 < <(optimised "-O2 -g1 -DNDEBUG")
mapfile -t o1 < <(optimised "-O1 -g1 -DNDEBUG")
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo "${o2[@]}" "${lld[@]}"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DLW_SANITIZE=address,undefined -DLW_BUILD_BENCH=OFF \
  "${lld[@]}"
configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "${o1[@]}" "${lld[@]}" \
  -DLW_SANITIZE=thread -DLW_BUILD_BENCH=OFF
configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ "${o2[@]}" "${lld[@]}" -DLW_FUZZ=ON -DLW_BUILD_TESTS=OFF \
  -DLW_BUILD_BENCH=OFF

status=0
echo "== layers: every include points down"
scripts/check_layers.sh || status=1

run() {  # title, folder, ctest arguments... (builds the targets in $targets, else all)
  local title=$1 dir=$2 start=$SECONDS; shift 2
  echo "== $title"
  # shellcheck disable=SC2086  # the targets are words
  ninja -C "$dir" ${targets:-} >/dev/null ||
    { echo "build failed: $dir" >&2; ninja -C "$dir" ${targets:-} | tail -40; status=1; return; }
  echo "-- built in $((SECONDS - start)) s"
  (cd "$dir" && ctest -j"$jobs" --output-on-failure "$@") || status=1
  echo "-- $title: $((SECONDS - start)) s"
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

run "plain build" build/release
echo "== Windows: mingw-w64 cross build, tests under Wine"
windows_start=$SECONDS
scripts/windows_stage.sh build/release || status=1
echo "-- Windows: $((SECONDS - windows_start)) s"
run "AddressSanitizer + UndefinedBehaviorSanitizer" build/asan -LE e2e
targets=threaded_tests run "ThreadSanitizer (threaded tests)" build/tsan -L threaded
run "libFuzzer targets (a short run each)" build/fuzz

echo "-- every stage: $SECONDS s"
if [ $status -eq 0 ]; then echo "== all tests passed"; else echo "== some tests FAILED"; fi
exit $status
