#!/usr/bin/env bash
# Takes a screenshot of the main window during a harvest: an X server of its own (Xvfb,
# 24-bit), the xcompmgr compositor, the already built harvester with its demo suggestion
# service, two seeds typed and the start button pressed through XTest (python3 and libXtst),
# and ImageMagick's import of the root window. Builds nothing.
#
#   scripts/screenshot_main_window.sh [OUT.png] [BUILD_DIR]
#
# OUT.png defaults to docs/main-window.png, BUILD_DIR to build/release (build it first:
# ninja -C build/release harvester).
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs/main-window.png}
program=${2:-build/release}/bin/harvester
for tool in Xvfb xcompmgr import xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh test" >&2; exit 1; }
done
[ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 1; }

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

wait_for() {
  for _ in $(seq 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*" >&2
  return 1
}

Xvfb "$DISPLAY" -screen 0 514x426x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for xwininfo -root
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
wait_for sh -c 'xwininfo -root -tree | grep -q "\"xcompmgr\""'

XDG_CONFIG_HOME=$work/config "$program" --demo --output "$work/words.txt" \
  >"$work/program.out" 2>"$work/program.err" &
pids+=($!)
wait_for sh -c 'xwininfo -root -tree | grep -q "霁桐软件"'
sleep 0.5  # the show effect

# The person: a click in the keyword box, two seeds, a click on the start button. The window
# stands at (50, 50).
python3 - <<'PY'
import ctypes, time
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
d = ctypes.c_void_p(x11.XOpenDisplay(None))

def click(x, y):
    xtst.XTestFakeMotionEvent(d, 0, x, y, 0)
    xtst.XTestFakeButtonEvent(d, 1, 1, 0)
    xtst.XTestFakeButtonEvent(d, 1, 0, 0)
    x11.XFlush(d)
    time.sleep(0.3)

def key(name):
    code = x11.XKeysymToKeycode(d, ctypes.c_ulong(x11.XStringToKeysym(name.encode())))
    xtst.XTestFakeKeyEvent(d, code, 1, 0)
    xtst.XTestFakeKeyEvent(d, code, 0, 0)
    x11.XFlush(d)
    time.sleep(0.03)

click(50 + 337, 50 + 100)
for k in "dress":
    key(k)
key("Return")
for k in "skirt":
    key(k)
click(50 + 337, 50 + 197)
PY
sleep 3  # rows come in

mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "wrote $out"
