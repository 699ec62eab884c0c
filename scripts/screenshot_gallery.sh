#!/usr/bin/env bash
# Takes a screenshot of the control gallery: an X server of its own (Xvfb, 24-bit), the
# xcompmgr compositor, the already built control_gallery program, and ImageMagick's import of
# the root window. Builds nothing.
#
#   scripts/screenshot_gallery.sh [OUT.png] [BUILD_DIR]
#
# OUT.png defaults to docs/control-gallery.png, BUILD_DIR to build/release (build it first:
# ./test.sh, or ninja -C build/release control_gallery).
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs/control-gallery.png}
gallery=${2:-build/release}/bin/control_gallery
for tool in Xvfb xcompmgr import xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh test" >&2; exit 1; }
done
[ -x "$gallery" ] || { echo "missing $gallery: build it first" >&2; exit 1; }

# The first free display from :90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
export DISPLAY=:$display

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits (at most 10 s) until the command given succeeds.
wait_for() {
  for _ in $(seq 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*" >&2
  return 1
}

Xvfb "$DISPLAY" -screen 0 940x744x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for xwininfo -root

# The program asks at start whether a compositor runs: it must own its selection first. It
# has once its window appears.
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
wait_for sh -c 'xwininfo -root -tree | grep -q "\"xcompmgr\""'

"$gallery" --at 40,40 >"$work/gallery.out" 2>"$work/gallery.err" &
pids+=($!)
wait_for grep -qx shown "$work/gallery.out"
# The fade-in, and a few frames of the spinner.
sleep 1.5

mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "wrote $out"
