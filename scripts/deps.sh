#!/usr/bin/env bash
# Installs the Debian packages this project needs, and nothing when they are all present.
#   scripts/deps.sh run    what building and running the harvester needs
#   scripts/deps.sh test   that, plus what the test suite needs (X server, window manager, tools,
#                          clang with libFuzzer for the fuzz targets, lld, what cpack -G DEB and
#                          the package test use)
#   scripts/deps.sh windows  what cross-building for 32-bit Windows and testing under Wine needs
#                          (mingw-w64, Wine with the i386 architecture, NSIS), then the Debian
#                          sources the Windows build links, built once into build/windows-deps
#                          (scripts/windows_sources.sh)
set -euo pipefail

profile=${1:-run}

run_packages=(
  cmake ninja-build g++ pkg-config
  libicu-dev libpcre2-dev zlib1g-dev libssl-dev openssl libcurl4-openssl-dev
  libcairo2-dev libpango1.0-dev libstb-dev fonts-wqy-microhei
  libx11-dev libxext-dev libxtst-dev
  libcpp-httplib-dev xdg-utils
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  xvfb xauth openbox xcompmgr xclip imagemagick x11-utils
  fcitx5 fcitx5-chinese-addons dbus-x11
  clang libclang-rt-14-dev lld
  dpkg-dev file desktop-file-utils
)

# The Windows build: the cross compiler (its POSIX thread model gives std::thread and
# std::jthread), Wine to run the programs, NSIS for the installer, dpkg-dev for apt-get source,
# GoogleTest's sources (googletest) to cross-build, stb_image's header (libstb-dev) for the
# drawing layer, and the CJK font the tests' Wine prefix draws with (fonts-wqy-microhei); an X
# server with a window manager for the window's tests under Wine (Wine makes no window without
# one), xdotool to find and click the window the installed shortcut starts, ImageMagick for the
# screenshots.
windows_packages=(
  cmake ninja-build pkg-config
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix wine wine32:i386 nsis
  dpkg-dev googletest libstb-dev fonts-wqy-microhei
  xvfb xauth openbox xdotool imagemagick x11-utils
)

case "$profile" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  *) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

# A check that found everything installed is noted in build/; until dpkg's record of what is
# installed changes, the next check of the same packages has nothing to ask (./run.sh starts
# the program sooner).
case ${BASH_SOURCE[0]} in
  */*) here=${BASH_SOURCE[0]%/*} ;;
  *) here=. ;;
esac
stamp=$here/../build/.deps-$profile
dpkg_record=/var/lib/dpkg/status
if [ "$profile" != windows ] && [ -f "$stamp" ] && [ "$stamp" -nt "$dpkg_record" ]; then
  checked=
  read -r checked < "$stamp" || true
  [ "$checked" = "${wanted[*]}" ] && exit 0
fi

sudo=()
if [ "$EUID" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# Another apt or dpkg may hold the locks for a while: wait for them, and try again a few times.
apt() {
  local try
  for try in 1 2 3 4 5 6; do
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 "$@" && return 0
    echo "apt-get $1 failed (try $try); trying again shortly" >&2
    sleep 20
  done
  return 1
}

need_update=false
# Wine's 32-bit half comes from the i386 architecture.
if [ "$profile" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture (for wine32)" >&2
  "${sudo[@]}" dpkg --add-architecture i386
  need_update=true
fi

# One dpkg-query for them all: each installed package as name:arch, which a wanted name with
# an architecture (wine32:i386) matches whole and a name without one by its name.
declare -A installed=()
while read -r package status; do
  [ "$status" = installed ] || continue
  installed[$package]=1
  installed[${package%%:*}]=1
done < <(dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Status}\n' "${wanted[@]}" \
  2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  if [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  need_update=true
fi
if $need_update; then
  apt update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "$profile" != windows ]; then
  { mkdir -p "${stamp%/*}" && printf '%s\n' "${wanted[*]}" > "$stamp"; } 2>/dev/null || true
fi

if [ "$profile" = windows ]; then
  exec "$(dirname "$0")/windows_sources.sh"
fi
