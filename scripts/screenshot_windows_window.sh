#!/usr/bin/env bash
# Takes a screenshot of the Windows build's window program under Wine during a harvest: an X
# server of its own (Xvfb, 24-bit), a Wine prefix of its own in which the Windows font names
# stand for WenQuanYi Micro Hei, the already built harvester.exe with its demo suggestion
# service, two seeds typed and the start button pressed with xdotool, and ImageMagick's import
# of the root window. Builds nothing.
#
#   scripts/screenshot_windows_window.sh [OUT.png] [BUILD_DIR]
#
# OUT.png defaults to docs/windows-window.png, BUILD_DIR to build/windows (build it first:
# ninja -C build/windows harvester).
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs/windows-window.png}
program=$PWD/${2:-build/windows}/bin/harvester.exe
# Wine takes a moment to start: the compositor's wait is the script's own.
source scripts/xvfb_compositor.sh 514x426 "$program" wine xdotool

export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot -i >/dev/null 2>&1
scripts/wine_fonts.sh
wineserver -p 10 &
keep

(cd "$work" && wine "$program" --demo --output 'C:\words.txt' >"$work/program.out" 2>&1) &
keep
wait_for 60 sh -c 'xdotool search --onlyvisible --name "^霁桐软件$"'
sleep 2  # the controls are made and drawn

# The person: a click in the keyword box, two seeds, a click on the start button. The window
# stands at (50, 50).
xdotool mousemove $((50 + 337)) $((50 + 100)) click 1
sleep 0.3
xdotool type --delay 60 dress
xdotool key Return
xdotool type --delay 60 skirt
xdotool mousemove $((50 + 337)) $((50 + 197)) click 1
sleep 4  # rows come in

mkdir -p "$(dirname "$out")"
import -window root "$out"
wineserver -k
echo "wrote $out"
