#!/usr/bin/env bash
# Takes a screenshot of the control gallery: an X server of its own (Xvfb, 24-bit), the
# xcompmgr compositor, the already built control_gallery program, and ImageMagick's import of
# the root window. Builds nothing.
#
#   scripts/screenshot_gallery.sh [OUT.png] [BUILD_DIR] [menu]
#
# OUT.png defaults to docs/control-gallery.png, BUILD_DIR to build/release (build it first:
# ./test.sh, or ninja -C build/release control_gallery). With "menu" the picture shows the
# gallery's popup menu open with its submenu (docs/popup-menu.png).
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs/control-gallery.png}
gallery=${2:-build/release}/bin/control_gallery
extra=()
settle=1.5
if [ "${3:-}" = menu ]; then
  extra=(--menu)
  settle=3.5  # the menu opens 1.5 s after the window, its submenu a little later
fi
source scripts/xvfb_compositor.sh 940x744 "$gallery"

"$gallery" --at 40,40 "${extra[@]}" >"$work/gallery.out" 2>"$work/gallery.err" &
keep
wait_for 10 grep -qx shown "$work/gallery.out"
# The fade-in, and a few frames of the spinner.
sleep "$settle"

mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "wrote $out"
