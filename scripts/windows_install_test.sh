#!/usr/bin/env bash
# The Windows packages as a user meets them, under Wine (run by scripts/windows_stage.sh, with
# WINEPREFIX, WINEARCH and DISPLAY, an X server, set by it):
#   - cpack makes the NSIS setup program and the zip in build/windows;
#   - the setup program installs silently: the programs, the user guide and the uninstaller in
#     the install folder, the Start-menu folder with the program's shortcut, the uninstaller's
#     registration, and no desktop shortcut (only offered, on the options page);
#   - the Start-menu shortcut starts the window, whose close button ends it;
#   - the silent uninstall removes the install folder, the Start-menu folder and the
#     registration;
#   - the zip holds the same folder, and the window program run from it finds its user guide.
#
#   scripts/windows_install_test.sh BUILD_DIR OUT_DIR
#
# Prints one line per check and "N passed, N failed"; exits non-zero when a check failed.
set -uo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
passed=0
failed=0
check() {  # name, condition status, detail
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "-- $1: ok${3:+ ($3)}"
  else
    failed=$((failed + 1))
    echo "-- $1: FAILED${3:+ ($3)}"
  fi
}
# Waits (at most $1 tenths of a second) until the command after it succeeds.
wait_until() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

unix_path() { winepath -u "$1" 2>/dev/null; }

started=$(date +%s.%N)
(cd "$build" && cpack -G "NSIS;ZIP" >"$out/cpack.log" 2>&1)
cpack_status=$?
setup=$(ls "$build"/keyword-harvester-*-win32.exe 2>/dev/null | head -1)
zip=$(ls "$build"/keyword-harvester-*-win32.zip 2>/dev/null | head -1)
[ $cpack_status -eq 0 ] && [ -n "$setup" ] && [ -n "$zip" ]
check cpack_nsis_and_zip $? "$(basename "${setup:-none}") and $(basename "${zip:-none}")"
[ -n "$setup" ] || { echo "$passed passed, $failed failed"; exit 1; }

# The silent install.
install_start=$(date +%s.%N)
wine "$setup" /S >"$out/install.log" 2>&1
install_status=$?
install_seconds=$(awk -v a="$install_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
folder=$(unix_path 'C:\Program Files\KeywordHarvester')
programs=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
desktop=$(unix_path 'C:\users\Public\Desktop')
user_desktop=$(unix_path "$(wine cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')\\Desktop")
menu_folder="$programs/拼多多长尾词采集助手"
shortcut="$menu_folder/拼多多长尾词采集助手.lnk"
missing=""
for f in bin/harvester.exe bin/harvester-cli.exe share/keyword-harvester/docs/user-guide.html \
  Uninstall.exe; do
  [ -f "$folder/$f" ] || missing="$missing $f"
done
for f in "$shortcut" "$menu_folder/使用说明.lnk" "$menu_folder/Uninstall.lnk"; do
  [ -f "$f" ] || missing="$missing $(basename "$f")"
done
registered=1
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KeywordHarvester' \
  >"$out/uninstall-key.txt" 2>&1 && grep -q UninstallString "$out/uninstall-key.txt" && registered=0
desktop_links=$(find "$desktop" "$user_desktop" -name '*.lnk' 2>/dev/null | wc -l)
[ $install_status -eq 0 ] && [ -z "$missing" ] && [ $registered -eq 0 ] && [ "$desktop_links" -eq 0 ]
check silent_install $? "exit $install_status in ${install_seconds} s${missing:+, missing:$missing}, \
registered $([ $registered -eq 0 ] && echo yes || echo no), $desktop_links desktop shortcuts"

# The Start-menu shortcut starts the window; its close button ends the program.
shortcut_ok=1
if [ -f "$shortcut" ]; then
  wine start /unix "$shortcut" >"$out/shortcut.log" 2>&1
  window=""
  find_window() { window=$(xdotool search --onlyvisible --name '^霁桐软件$' 2>/dev/null | head -1); [ -n "$window" ]; }
  if wait_until 300 find_window; then
    sleep 2  # the controls are made and drawn
    import -window root "$out/started-from-shortcut.png" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 382)) $((Y + 16)) click 1
    gone() { ! xdotool search --onlyvisible --name '^霁桐软件$' >/dev/null 2>&1; }
    wait_until 300 gone && shortcut_ok=0
  fi
fi
check shortcut_starts_the_window $shortcut_ok

# The silent uninstall (the uninstaller runs on as a copy of itself: wait for its work).
wine "$folder/Uninstall.exe" /S >"$out/uninstall.log" 2>&1
removed() { [ ! -e "$folder" ] && [ ! -e "$menu_folder" ]; }
wait_until 300 removed
removed_status=$?
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KeywordHarvester' \
  >/dev/null 2>&1
key_left=$?
[ $removed_status -eq 0 ] && [ $key_left -ne 0 ]
check silent_uninstall $? "install folder $([ -e "$folder" ] && echo left || echo gone), \
Start-menu folder $([ -e "$menu_folder" ] && echo left || echo gone), \
registration $([ $key_left -eq 0 ] && echo left || echo gone)"

# The zip: the same folder; the window program started from it finds its user guide there.
rm -rf "$out/unzipped"
mkdir -p "$out/unzipped"
zip_ok=1
if [ -n "$zip" ] && (cd "$out/unzipped" && cmake -E tar xf "$zip"); then
  top=$(ls "$out/unzipped" | head -1)
  help=$(cd "$out/unzipped/$top" && wine bin/harvester.exe --help 2>&1 | tr -d '\r')
  if [ -f "$out/unzipped/$top/bin/harvester-cli.exe" ] &&
    echo "$help" | grep -q 'share\\keyword-harvester\\docs\\user-guide.html'; then
    zip_ok=0
  else
    echo "$help" >"$out/zip-help.txt"
  fi
fi
check zip_runs_in_place $zip_ok "$(basename "${zip:-none}")"

echo "-- packaging took $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%d", b - a }') s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
