#!/usr/bin/env bash
# Builds, once, the libraries the Windows build links from Debian's own sources, with the
# mingw-w64 cross compiler, into build/windows-deps/prefix (the toolchain file looks there):
#   GoogleTest and GoogleMock   from /usr/src/googletest (the googletest package)
#   PCRE2, 16-bit, static       from `apt-get source pcre2`
#   cpp-httplib's full header   from `apt-get source cpp-httplib` (Debian's binary package
#                               splits it into a header and a shared library)
#   Google Benchmark, static    from `apt-get source benchmark` (the benchmarks run under Wine)
# apt-get source runs with a source list of its own, made from the machine's own package
# sources, so the machine's apt set-up stays as it is. A stamp file per library keeps a second
# run from doing anything; remove build/windows-deps to start again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/windows-deps
prefix=$deps/prefix
src=$deps/src
toolchain=$root/cmake/mingw-i686.cmake
mkdir -p "$prefix" "$src"

# The apt options of the private source list: its lists, its cache and its state live under
# build/windows-deps/apt.
apt_dir=$deps/apt
apt_options=(
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
)

# deb-src entries for every deb entry the machine uses.
make_source_list() {
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt_dir/sources.list"
  fi
  local f
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
}

fetched=false
fetch_source() {  # package: unpacks Debian's source package into $src/<package>-<version>
  local package=$1
  if ! $fetched; then
    make_source_list
    local try
    for try in 1 2 3; do
      apt-get "${apt_options[@]}" update -qq && break
      [ "$try" = 3 ] && { echo "apt-get update (sources) failed" >&2; exit 1; }
      sleep 10
    done
    fetched=true
  fi
  # The newest version whose files can be had (a mirror may lack some suite's sources).
  local version
  for version in $(apt-cache "${apt_options[@]}" showsrc "$package" |
    sed -n 's/^Version: //p' | sort -Vru); do
    (cd "$src" && apt-get "${apt_options[@]}" source -qq "$package=$version" >/dev/null 2>&1) &&
      return 0
    echo "windows-deps: $package $version cannot be fetched; trying an older version" >&2
  done
  echo "windows-deps: no source of $package could be fetched" >&2
  exit 1
}

cross_cmake() {  # source folder, build folder, extra arguments...
  local source=$1 build=$2; shift 2
  cmake -S "$source" -B "$build" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  ninja -C "$build" install >/dev/null
}

if [ ! -f "$deps/googletest.done" ]; then
  echo "windows-deps: GoogleTest" >&2
  cross_cmake /usr/src/googletest "$deps/build-googletest" -Dgtest_disable_pthreads=OFF
  touch "$deps/googletest.done"
fi

if [ ! -f "$deps/pcre2.done" ]; then
  echo "windows-deps: PCRE2 (16-bit)" >&2
  rm -rf "$src"/pcre2-*
  fetch_source pcre2
  cross_cmake "$(ls -d "$src"/pcre2-*/ | head -1)" "$deps/build-pcre2" \
    -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_STATIC_PIC=OFF
  touch "$deps/pcre2.done"
fi

if [ ! -f "$deps/cpp-httplib.done" ]; then
  echo "windows-deps: cpp-httplib (its full header)" >&2
  rm -rf "$src"/cpp-httplib-*
  fetch_source cpp-httplib
  mkdir -p "$prefix/include"
  cp "$(ls -d "$src"/cpp-httplib-*/ | head -1)/httplib.h" "$prefix/include/httplib.h"
  touch "$deps/cpp-httplib.done"
fi

if [ ! -f "$deps/benchmark.done" ]; then
  echo "windows-deps: Google Benchmark" >&2
  rm -rf "$src"/benchmark-*
  fetch_source benchmark
  benchmark_source=$(ls -d "$src"/benchmark-*/ | head -1)
  benchmark_version=$(basename "$benchmark_source")
  # Its version comes from git, which a source package is not: name it, as Debian does.
  cross_cmake "$benchmark_source" "$deps/build-benchmark" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON \
    -DGIT_VERSION="${benchmark_version#benchmark-}"
  touch "$deps/benchmark.done"
fi
