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
source scripts/xvfb_compositor.sh 514x426 "$program" python3

XDG_CONFIG_HOME=$work/config "$program" --demo --output "$work/words.txt" \
  >"$work/program.out" 2>"$work/program.err" &
keep
wait_for 10 sh -c 'xwininfo -root -tree | grep -q "霁桐软件"'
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
