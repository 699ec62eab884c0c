#!/usr/bin/env bash
# Takes the screenshots of the main window at 100 %, 150 % and 200 %: on Linux (the display's
# scale given by LW_SCALE, on an X server of its own with the xcompmgr compositor) and, when the
# Windows build and its Wine prefix are there, harvester.exe under Wine (the prefix's LogPixels).
# Each is cut to the window with a margin. Builds nothing.
#
#   scripts/screenshot_scales.sh [OUT_DIR] [BUILD_DIR] [WINDOWS_BUILD_DIR]
#
# OUT_DIR defaults to docs/, BUILD_DIR to build/release, WINDOWS_BUILD_DIR to build/windows
# (its stage/prefix is the Wine prefix scripts/windows_stage.sh makes). Writes
# scale-linux-100.png ... and scale-wine-100.png ...
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs}
program=${2:-build/release}/bin/harvester
windows=${3:-build/windows}
source scripts/xvfb_compositor.sh 1100x850 "$program"
mkdir -p "$out"

# Cuts the screen to the window named 霁桐软件 with a margin of 12 pixels.
shoot() {
  local file=$1 id geometry x y w h
  id=$(xwininfo -root -tree | grep '"霁桐软件"' | head -1 | awk '{print $1}')
  geometry=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  import -window root -crop "$((w + 24))x$((h + 24))+$((x - 12))+$((y - 12))" +repage "$file"
  echo "wrote $file (${w} x ${h})"
}

for percent in 100 150 200; do
  LW_SCALE=$percent% XDG_CONFIG_HOME=$work/config "$program" --output "$work/words.txt" \
    >"$work/program.out" 2>"$work/program.err" &
  pid=$!
  wait_for 10 sh -c 'xwininfo -root -tree | grep -q "霁桐软件"'
  sleep 1  # the show effect
  shoot "$out/scale-linux-$percent.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  wait_for 10 sh -c '! xwininfo -root -tree | grep -q "霁桐软件"'
done

if [ -x "$windows/bin/harvester.exe" ] && [ -d "$windows/stage/prefix" ] && command -v wine >/dev/null; then
  export WINEPREFIX=$PWD/$windows/stage/prefix WINEARCH=win32 WINEDEBUG=-all
  for percent in 100 150 200; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((percent * 96 / 100)) /f >/dev/null
    wine "$windows/bin/harvester.exe" --output 'Z:\tmp\words.txt' >"$work/wine.out" 2>&1 &
    pid=$!
    wait_for 60 sh -c 'xwininfo -root -tree | grep -q "霁桐软件"'
    sleep 3  # Wine's first frames
    shoot "$out/scale-wine-$percent.png"
    kill "$pid"
    wineserver -k || true
    wait "$pid" 2>/dev/null || true
  done
  wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  wineserver -k || true
else
  echo "no Windows build with its Wine prefix in $windows: the Wine screenshots are left out" >&2
fi
