#!/usr/bin/env bash
# Runs one fuzz target of tests/fuzz for a while:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh --list
# TARGET is a name such as reply_parsing. The inputs it finds worth keeping collect in
# build/fuzz/corpus/TARGET (kept between runs); a crash, a broken property or a hang leaves its
# input in build/fuzz/artifacts/TARGET/ and ends the run with a failure status. To replay one:
#   build/fuzz/bin/fuzz_TARGET build/fuzz/artifacts/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 TARGET SECONDS [libFuzzer options...] | --list" >&2; exit 2; }
[ $# -ge 1 ] || usage
if [ "$1" = --list ]; then
  ls tests/fuzz/corpus
  exit 0
fi
[ $# -ge 2 ] || usage
target=$1 seconds=$2
shift 2
[ -d "tests/fuzz/corpus/$target" ] || { echo "no fuzz target $target (try --list)" >&2; exit 2; }

scripts/deps.sh test
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DLW_FUZZ=ON -DLW_BUILD_TESTS=OFF -DLW_BUILD_BENCH=OFF >/dev/null
ninja -C build/fuzz "fuzz_$target" >/dev/null

corpus=build/fuzz/corpus/$target
artifacts=build/fuzz/artifacts/$target
mkdir -p "$corpus" "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "build/fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$corpus" "tests/fuzz/corpus/$target"
