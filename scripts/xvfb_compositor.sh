# Sourced by the screenshot scripts: an X server of their own (Xvfb, 24-bit) on the first free
# display from :90 on, with the xcompmgr compositor running, a scratch folder $work, and
# everything started through `keep` ended (and $work removed) when the script exits.
#
#   source scripts/xvfb_compositor.sh WIDTHxHEIGHT PROGRAM [TOOL...]
#
# PROGRAM must be built already; the tools (besides Xvfb, xcompmgr, import and xwininfo) must
# be installed.

for tool in Xvfb xcompmgr import xwininfo "${@:3}"; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh test" >&2; exit 1; }
done
[ -x "$2" ] || { echo "missing $2: build it first" >&2; exit 1; }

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
# Remembers the last program started in the background, to end it at exit.
keep() { pids+=($!); }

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

Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
keep
wait_for 10 xwininfo -root

# A program asks at start whether a compositor runs: it must own its selection first. It has
# once its window appears.
xcompmgr >"$work/xcompmgr.log" 2>&1 &
keep
wait_for 10 sh -c 'xwininfo -root -tree | grep -q "\"xcompmgr\""'
