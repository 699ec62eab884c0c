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
# The pointer starts in the middle of the screen, away from the window at (50, 50), so the
# demo's own hot row stays hot.
source scripts/xvfb_compositor.sh 1024x768 "$demo"

"$demo" --rows 3000 --seconds 150 >"$work/demo.out" 2>"$work/demo.err" &
keep
# The rows come from a worker, each appended, filled and shown on its own: a few seconds.
wait_for 120 grep -q '^rows ' "$work/demo.out"
cat "$work/demo.out"
# The window's fade-in.
sleep 1.5

mkdir -p "$(dirname "$out")"
import -window root -crop 414x326+50+50 +repage "$out"
echo "wrote $out"
