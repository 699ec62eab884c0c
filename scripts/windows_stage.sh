#!/usr/bin/env bash
# The Windows stage of ./test.sh: cross-builds the Windows targets (build/windows) and runs
# every portable test program under Wine, two at a time, each once and with a time-out, in a
# fresh 32-bit prefix (the toolkit's on the GDI+ drawing layer); on an X server of its own, the
# Win32 window system's test, the window program driven as a person uses it
# (windows_window_test) and the packages installed and uninstalled
# (scripts/windows_install_test.sh); then harvests with harvester-cli.exe against the native
# suggest_server and compares the rows and the GBK file byte for byte with the Linux program's.
#
#   scripts/windows_stage.sh [LINUX_BUILD_DIR]    (default build/release, already built)
#
# Prints "N passed, N failed" (each test program and each harvest check is one) and exits
# non-zero when anything failed. Every Wine process of the stage's prefix, the wineserver and the
# suggestion services it started are ended by their process ids at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux=${1:-build/release}
build=build/windows
stage=$root/$build/stage
per_program_timeout=${LW_WINE_TEST_TIMEOUT:-600}
started_at=$(date +%s)

scripts/deps.sh windows || { echo "windows stage: dependencies could not be installed" >&2; exit 1; }
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(--toolchain cmake/mingw-i686.cmake)
# Line tables only, as the Linux builds of ./test.sh, at -O1: the stage's time goes into the
# compile, not into the programs' own speed (its tests wait on services and the screen), and
# -O1 compiles in much less time than -O2.
cmake -S . -B "$build" -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DLW_BUILD_BENCH=OFF >/dev/null || exit 1
if ! ninja -C "$build" >/dev/null; then
  echo "build failed: $build" >&2
  ninja -C "$build" | tail -40
  exit 1
fi
ninja -C "$linux" suggest_server harvester windows_window_test >/dev/null ||
  { echo "build failed: $linux" >&2; exit 1; }

rm -rf "$stage"
mkdir -p "$stage"
export WINEPREFIX=$stage/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY  # nothing here makes a window

pids=()
finish() {
  wineserver -k 2>/dev/null
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  # Whatever Wine process of this prefix is still there (a program a test left), by its id.
  local left
  left=$(grep -lsz "^WINEPREFIX=$WINEPREFIX\$" /proc/[0-9]*/environ | cut -d/ -f3)
  for pid in $left; do
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] || kill -9 "$pid" 2>/dev/null
  done
}
trap finish EXIT

# A fresh prefix, and its server kept running for the whole stage: each program then starts in
# a fraction of a second.
wineboot -i >/dev/null 2>&1
wineserver -f -p &
pids+=($!)
# The Windows font names the toolkit asks for (宋体, Microsoft YaHei) stand for the machine's
# WenQuanYi Micro Hei.
scripts/wine_fonts.sh

# Windows paths of the machine's files: Wine's drive Z: is the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# A native suggest_server (HTTPS, with a certificate made now) for the HTTPS tests.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$stage/key.pem" -out "$stage/cert.pem" \
  -days 2 -subj /CN=127.0.0.1 -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
  >/dev/null 2>&1
start_server() {  # output file, arguments...: starts suggest_server, its endpoint in the file
  local out=$1; shift
  "$linux/bin/suggest_server" "$@" >"$out" 2>/dev/null &
  pids+=($!)
  local i
  for i in $(seq 100); do
    [ -s "$out" ] && return 0
    sleep 0.1
  done
  return 1
}
start_server "$stage/https.endpoint" --cert "$stage/cert.pem" --key "$stage/key.pem" ||
  echo "windows stage: the HTTPS suggest_server did not start" >&2
export LW_TEST_HTTPS_ENDPOINT=$(head -1 "$stage/https.endpoint")
export LW_TEST_HTTPS_CA=$(windows_path "$stage/cert.pem")

passed=0
failed=0
failures=()
record() {  # name, status
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$1")
  fi
}

# The test programs, two at a time: the slowest first, then the toolkit's on the GDI+ drawing
# layer and the headless window system.
programs=(web_test harvester_test cli_test base_test app_harvest_test app_setup_test
  app_output_test harvest_crash_test app_front_test pattern_test main_window_test list_view_test host_test
  controls_test menu_test edit_box_test gfx_test ui_core_test window_test picture_test
  scroll_bar_test ui_text_test edit_text_model_fuzz_test list_model_test controls_threads_test
  list_view_threads_test edit_box_threads_test)
run_program() {
  local name=$1 start status
  start=$(date +%s)
  (cd "$root/$build/bin" && timeout -k 10 "$per_program_timeout" wine "$name.exe" \
    >"$stage/$name.log" 2>&1)
  status=$?
  echo "$status $(($(date +%s) - start))" >"$stage/$name.status"
}
running=()
for name in "${programs[@]}"; do
  if [ ${#running[@]} -ge 2 ]; then
    wait "${running[0]}"
    running=("${running[@]:1}")
  fi
  run_program "$name" &
  running+=($!)
done
wait "${running[@]}"
for name in "${programs[@]}"; do
  read -r status seconds <"$stage/$name.status"
  summary=$(grep -E '^\[  PASSED  \] [0-9]+ tests?' "$stage/$name.log" | tail -1)
  echo "-- $name: exit $status in ${seconds} s ${summary#\[  PASSED  \] }"
  # A test Wine cannot run skips, saying why: shown here, never passed over.
  grep -E '^\[  SKIPPED \] [A-Za-z]+\.[A-Za-z]+ \(' "$stage/$name.log" | sed 's/^/   /'
  grep -h 'known Wine gap' "$stage/$name.log" | sed 's/^/     /'
  if [ "$status" -ne 0 ]; then
    [ "$status" -eq 124 ] && echo "   timed out after $per_program_timeout s"
    grep -E -A12 '^\[ RUN|Failure' "$stage/$name.log" | grep -v '^\[       OK' | tail -60 |
      sed 's/^/   /'
  fi
  record "$name" "$status"
done

# The window system's tests need an X server: Wine makes no window without one. One of the
# stage's own (Xvfb), with openbox managing the windows as on a desktop.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$stage/display" >/dev/null 2>&1 &
pids+=($!)
for i in $(seq 100); do
  [ -s "$stage/display" ] && break
  sleep 0.1
done
gui_display=":$(head -1 "$stage/display")"
DISPLAY=$gui_display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

gui_programs=(win32_native_test)
for name in "${gui_programs[@]}"; do
  start=$(date +%s)
  (cd "$root/$build/bin" && DISPLAY=$gui_display timeout -k 10 "$per_program_timeout" \
    wine "$name.exe" >"$stage/$name.log" 2>&1)
  status=$?
  summary=$(grep -E '^\[  PASSED  \] [0-9]+ tests?' "$stage/$name.log" | tail -1)
  echo "-- $name: exit $status in $(($(date +%s) - start)) s ${summary#\[  PASSED  \] }"
  if [ "$status" -ne 0 ]; then
    grep -E -A12 '^\[ RUN|Failure' "$stage/$name.log" | grep -v '^\[       OK' | tail -60 |
      sed 's/^/   /'
  fi
  record "$name" "$status"
done

# The window program as a person uses it (a Linux test program driving it under Wine on an X
# server of its own, reading the screen), its screenshots kept in the build's artefacts.
start=$(date +%s)
LW_WINDOWS_BIN=$root/$build/bin LW_WINDOWS_ARTEFACTS=$root/$build/artefacts/windows_window \
  timeout -k 10 "$per_program_timeout" "$linux/bin/windows_window_test" \
  >"$stage/windows_window_test.log" 2>&1
status=$?
summary=$(grep -E '^\[  PASSED  \] [0-9]+ tests?' "$stage/windows_window_test.log" | tail -1)
echo "-- windows_window_test: exit $status in $(($(date +%s) - start)) s ${summary#\[  PASSED  \] }"
grep -h '^windows window:' "$stage/windows_window_test.log" | sed 's/^/   /'
if [ "$status" -ne 0 ]; then
  grep -E -A12 '^\[ RUN|Failure' "$stage/windows_window_test.log" | grep -v '^\[       OK' |
    tail -60 | sed 's/^/   /'
fi
record windows_window_test "$status"
# The packages: made by cpack, installed and uninstalled silently, the zip run in place.
DISPLAY=$gui_display scripts/windows_install_test.sh "$build" "$stage/install" |
  sed 's/^/   /'
record windows_install_test "${PIPESTATUS[0]}"
# The harvest of the console program against the native suggestion service, byte for byte the
# Linux program's: the rows it prints and the GBK file it writes.
seeds=$root/docs/sample-seeds.txt
if start_server "$stage/http.endpoint" --seed 11 --size 40; then
  endpoint=$(head -1 "$stage/http.endpoint")
  "$linux/bin/harvester" --headless --seeds "$seeds" --endpoint "$endpoint" \
    --output "$stage/linux-words.txt" >"$stage/linux-rows.txt" 2>"$stage/linux-status.txt"
  linux_status=$?
  (cd "$stage" && timeout 300 wine "$root/$build/bin/harvester-cli.exe" --headless \
    --seeds "$(windows_path "$seeds")" --endpoint "$endpoint" \
    --output "$(windows_path "$stage/windows-words.txt")" >"$stage/windows-rows.txt" \
    2>"$stage/windows-status.txt")
  windows_status=$?
  same=1
  if [ $linux_status -ne 0 ] || [ $windows_status -ne 0 ]; then
    echo "   exit statuses: Linux $linux_status, Windows $windows_status"
    same=0
  elif ! [ -s "$stage/linux-words.txt" ]; then
    echo "   the Linux harvest wrote nothing"
    same=0
  else
    cmp "$stage/linux-rows.txt" "$stage/windows-rows.txt" || same=0
    cmp "$stage/linux-words.txt" "$stage/windows-words.txt" || same=0
  fi
  echo "-- harvest_matches_linux: $(wc -l <"$stage/linux-rows.txt") rows, " \
    "$(wc -c <"$stage/linux-words.txt") bytes of GBK; $([ $same = 1 ] && echo same || echo DIFFERENT)"
  record harvest_matches_linux $((1 - same))
else
  echo "-- harvest_matches_linux: the suggest_server did not start"
  record harvest_matches_linux 1
fi

# The same harvest shaped by every rule: an exclusion file in GBK (a word of the harvest above and
# one with capitals), length bounds, duplicates across seeds, caps on depth and words per seed,
# in CSV; the rows and the file byte for byte the Linux program's, the rules seen to act.
if [ -n "${endpoint:-}" ] && [ -s "$stage/linux-rows.txt" ]; then
  rules=$stage/rules
  mkdir -p "$rules"
  excluded_word=$(sed -n 2p "$stage/linux-rows.txt" | cut -f2 | awk '{print $NF}')
  printf '# words never wanted\r\n%s\r\nNIKE\r\n' "$excluded_word" |
    iconv -f UTF-8 -t GBK >"$rules/exclude.txt"
  printf 'request_pause_ms = 0\nmin_chars = 5\nmax_chars = 14\ndedupe = harvest\n' \
    >"$rules/settings.conf"
  rules_ok=1
  "$linux/bin/harvester" --headless --seeds "$seeds" --endpoint "$endpoint" --format csv \
    --settings "$rules/settings.conf" --exclude "$rules/exclude.txt" --max-depth 3 \
    --max-words-per-seed 30 --output "$rules/linux.csv" >"$rules/linux-rows.txt" \
    2>"$rules/linux-status.txt" || rules_ok=0
  (cd "$rules" && timeout 300 wine "$root/$build/bin/harvester-cli.exe" --headless \
    --seeds "$(windows_path "$seeds")" --endpoint "$endpoint" --format csv \
    --settings "$(windows_path "$rules/settings.conf")" \
    --exclude "$(windows_path "$rules/exclude.txt")" --max-depth 3 --max-words-per-seed 30 \
    --output "$(windows_path "$rules/windows.csv")" >"$rules/windows-rows.txt" \
    2>"$rules/windows-status.txt") || rules_ok=0
  summary=$(tail -1 "$rules/linux-status.txt")
  case $summary in *excluded*) ;; *) rules_ok=0 ;; esac
  [ -s "$rules/linux-rows.txt" ] || rules_ok=0
  cmp -s "$rules/linux-rows.txt" "$rules/windows-rows.txt" || rules_ok=0
  cmp -s "$rules/linux.csv" "$rules/windows.csv" || rules_ok=0
  echo "-- harvest_rules_match_linux: $(wc -l <"$rules/linux-rows.txt") rows (excluding" \
    "$excluded_word); $([ $rules_ok = 1 ] && echo same || echo FAILED)"
  [ $rules_ok = 1 ] || sed 's/^/   /' "$rules/linux-status.txt" "$rules/windows-status.txt"
  record harvest_rules_match_linux $((1 - rules_ok))
fi

# Other programs holding the harvest's files for a while mid-harvest, as Windows desks have them:
# a spreadsheet with the output open (others may only read it: the harvest's appends meet a
# sharing violation, retried, then waited for with a countdown), then an antivirus with the
# state file open (no one may replace or remove it: the next seed's state and the end retry).
# Wine's server enforces the share modes. The words come out as the Linux harvest's all the same.
if [ -n "${endpoint:-}" ] && [ -s "$stage/linux-words.txt" ]; then
  held=$stage/held
  mkdir -p "$held"
  printf 'request_pause_ms = 150\n' >"$held/settings.conf"
  out=$held/words.txt
  (cd "$held" && timeout 300 wine "$root/$build/bin/harvester-cli.exe" --headless \
    --settings "$(windows_path "$held/settings.conf")" --seeds "$(windows_path "$seeds")" \
    --endpoint "$endpoint" --output "$(windows_path "$out")" >"$held/rows.txt" \
    2>"$held/status.txt") &
  harvest_pid=$!
  for i in $(seq 600); do
    [ -s "$out" ] && break
    sleep 0.1
  done
  timeout 120 wine "$root/$build/bin/hold_file.exe" "$(windows_path "$out")" spreadsheet 8 \
    >"$held/hold-output.txt" 2>&1
  # The first seed's 39 words are listed: its last requests run, then the second seed begins.
  for i in $(seq 600); do
    [ "$(wc -l <"$held/rows.txt")" -ge 39 ] && break
    sleep 0.1
  done
  timeout 120 wine "$root/$build/bin/hold_file.exe" "$(windows_path "$out.resume")" scanner 6 \
    >"$held/hold-state.txt" 2>&1
  wait "$harvest_pid"
  held_status=$?
  held_ok=1
  why=()
  [ $held_status -eq 0 ] || { held_ok=0; why+=("exit $held_status"); }
  grep -q '^held' "$held/hold-output.txt" || { held_ok=0; why+=("the output was never held"); }
  grep -q 'held open by another program' "$held/status.txt" ||
    { held_ok=0; why+=("the harvest never met the held output"); }
  cmp -s "$out" "$stage/linux-words.txt" || { held_ok=0; why+=("the words differ"); }
  [ -e "$out.resume" ] && { held_ok=0; why+=("the state file is left"); }
  echo "-- harvest_with_files_held: $(wc -l <"$held/rows.txt") rows;" \
    "$([ $held_ok = 1 ] && echo 'the words are the Linux harvest'"'"'s' || echo "FAILED: ${why[*]}")"
  [ $held_ok = 1 ] || sed 's/^/   /' "$held/status.txt" "$held/hold-output.txt" "$held/hold-state.txt"
  record harvest_with_files_held $((1 - held_ok))
fi

# The offline demo as a Windows user runs it: rows printed, the GBK file written beside it.
mkdir -p "$stage/demo"
run_demo() {
  rm -f "$stage/demo/"*
  (cd "$stage/demo" && timeout 300 wine "$root/$build/bin/harvester-cli.exe" --headless --demo \
    --seeds "$(windows_path "$seeds")" >"$stage/demo-rows.txt" 2>"$stage/demo-status.txt")
}
run_demo
demo_status=$?
# Wine's own client losing its server (seen once in a CI run, never in the program's code) is no
# verdict on the program: said, and run once more.
if [ $demo_status -ne 0 ] && grep -q '^wine client error' "$stage/demo-status.txt"; then
  echo "   the Wine server went away under the demo ($(head -1 "$stage/demo-status.txt")): run again"
  run_demo
  demo_status=$?
fi
demo_ok=0
if [ $demo_status -eq 0 ] && [ -s "$stage/demo-rows.txt" ] &&
  [ "$(cut -f2 "$stage/demo-rows.txt")" = "$(iconv -f GBK -t UTF-8 "$stage/demo/长尾词.txt" | tr -d '\r')" ]; then
  demo_ok=1
fi
echo "-- demo_harvest: exit $demo_status, $(wc -l <"$stage/demo-rows.txt") rows;" \
  "$([ $demo_ok = 1 ] && echo 'the GBK file holds them' || echo 'FAILED')"
record demo_harvest $((1 - demo_ok))

echo "-- the Windows stage took $(($(date +%s) - started_at)) s"
[ ${#failures[@]} -gt 0 ] && echo "-- failed: ${failures[*]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
