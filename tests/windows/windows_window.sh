#!/usr/bin/env bash
# The window on Windows, under Wine on a virtual X display:
# - windows_window_test.exe, built from the window's own classes, runs Info and Dump of a
#   Game Boy cartridge on the emulated reader on the removable drive E: and checks the
#   log and the image;
# - romhold.exe starts and shows its window, which is kept as a screenshot in
#   WORK_DIR/romhold-window.png for a look at its fonts, images and layout.
#
# usage: windows_window.sh WORK_DIR READER_SIM DEMO_ROM WINDOW_TEST_EXE ROMHOLD_EXE SCREEN_GRAB
set -uo pipefail

work=$1
READER_SIM=$2
demo_rom=$3
window_test=$4
romhold_exe=$5
screen_grab=$6
source "$(dirname "$0")/wine_common.sh"

readonly kPassMarker="WINDOWS WINDOW: PASS"
readonly kTitle="Kestrin Romhold client build"

[ -n "${ROMHOLD_WINDOWS_SKIP:-}" ] && skip "$ROMHOLD_WINDOWS_SKIP"
for program in "$window_test" "$romhold_exe"; do
    [ -f "$program" ] || skip "$(basename "$program") was not built"
done
skip_without Xvfb xwininfo
skip_without_fuse

# A display of its own; Xvfb picks a free number and says which.
Xvfb -displayfd 8 -screen 0 1280x900x24 -nolisten tcp 8>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
    wine_cleanup
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=:$(head -n1 "$work/display")
# The screen grabber is a Qt program of this machine: it grabs that display, whatever
# platform the caller's environment asks Qt for (offscreen grabs nothing).
export QT_QPA_PLATFORM=xcb

echo "== Emulated reader on E:"
rom=$work/cartridge.gb
timeout $kStepTimeout "$demo_rom" --console gb --size 256K --mapper mbc1 -o "$rom" || fail "no demo cartridge"
mount_reader gb "$rom"
start_wine

echo "== The window's classes: Info and Dump"
out=$work/dump.gb
rm -f "$out"
run_wine "$work/window-test.log" "$window_test" --rom "$(windows_path "$rom")" --out "$(windows_path "$out")"
status=$?
cat "$work/window-test.log"
[ $status -eq 0 ] || fail "windows_window_test failed (exit $status)"
grep -qxF "$kPassMarker" "$work/window-test.log" || fail "no pass marker in the output"

echo "== romhold.exe"
shot=$work/romhold-window.png
rm -f "$shot"
wine "$romhold_exe" </dev/null >"$work/romhold.log" 2>&1 &
romhold_pid=$!
shown=""
for _ in $(seq 600); do
    if xwininfo -root -tree 2>/dev/null | grep -qF "\"$kTitle"; then
        shown=1
        break
    fi
    kill -0 "$romhold_pid" 2>/dev/null || fail "romhold.exe ended at once (see $work/romhold.log)"
    sleep 0.1
done
[ -n "$shown" ] || fail "romhold.exe showed no window titled \"$kTitle ...\" within a minute"
# Time to draw itself after the window appears.
sleep 2
"$screen_grab" "$shot" || fail "no screenshot of the window"
kill -0 "$romhold_pid" 2>/dev/null || fail "romhold.exe ended while it was shown (see $work/romhold.log)"
echo "screenshot: $shot"
echo "PASS"
