#!/usr/bin/env bash
# Installs what is missing, builds the harvester and starts it with the given arguments.
set -euo pipefail
case $0 in */*) cd "${0%/*}" ;; esac
scripts/deps.sh run
# Configured once; after that ninja runs cmake again by itself when a CMakeLists.txt changed.
if [ ! -f build/run/build.ninja ] || [ ! -f build/run/CMakeCache.txt ]; then
  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_BUILD_TESTS=OFF \
    -DLW_BUILD_BENCH=OFF >/dev/null
fi
ninja -C build/run harvester >/dev/null
exec build/run/bin/harvester "$@"
