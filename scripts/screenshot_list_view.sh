#!/usr/bin/env bash
# Takes a screenshot of the list view demo: an X server of its own (Xvfb, 24-bit), the xcompmgr
# compositor, the already built list_view_demo program (3000 rows appended from a worker,
# scrolled to the middle, one row selected and one hot), and ImageMagick's import of the
# window's part of the screen. Builds nothing.
#
#   scripts/screenshot_list_view.sh [OUT.png] [BUILD_DIR]
#
# OUT.png defaults to docs/list-view.png, BUILD_DIR to build/release (build it first:
# ninja -C build/release list_view_demo).
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs/list-view.png}
demo=${2:-build/release}/bin/list_view_demo
for tool in Xvfb xcompmgr import xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh test" >&2; exit 1; }
done
[ -x "$demo" ] || { echo "missing $demo: build it first" >&2; exit 1; }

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

# Waits (at most the seconds given) until the command given succeeds.
wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*" >&2
  return 1
}

# The pointer starts in the middle of the screen, away from the window at (50, 50), so the
# demo's own hot row stays hot.
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 xwininfo -root

# The program asks at start whether a compositor runs: it must own its selection first. It
# has once its window appears.
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xwininfo -root -tree | grep -q "\"xcompmgr\""'

"$demo" --rows 3000 --seconds 150 >"$work/demo.out" 2>"$work/demo.err" &
pids+=($!)
# The rows come from a worker, each appended, filled and shown on its own: a few seconds.
wait_for 120 grep -q '^rows ' "$work/demo.out"
cat "$work/demo.out"
# The window's fade-in.
sleep 1.5

mkdir -p "$(dirname "$out")"
import -window root -crop 414x326+50+50 +repage "$out"
echo "wrote $out"
