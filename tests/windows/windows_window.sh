#!/usr/bin/env bash
# The window on Windows, under Wine on a virtual X display:
# - windows_window_test.exe, built from the window's own classes, runs Info and Dump of a
#   Game Boy cartridge on the emulated reader on the removable drive E: and checks the
#   log, the first save folder and the image; it is started in its own folder, as the
#   Start-menu shortcut starts the program in the program's folder. The window after the
#   dump is kept in WORK_DIR/window-after-dump.png. With the translations given, it also
#   loads them from a folder laid out as the installer lays it out, and finds the
#   window's texts and Qt's own in Japanese;
# - romhold.exe starts and shows its window, in English and, with the translations beside
#   it on a Japanese desktop, in Japanese; each is kept as a screenshot
#   (WORK_DIR/romhold-window.png, WORK_DIR/romhold-window-ja.png) for a look at its fonts,
#   images and layout.
#
# usage: windows_window.sh WORK_DIR READER_SIM DEMO_ROM WINDOW_TEST_EXE ROMHOLD_EXE SCREEN_GRAB
#                          [TRANSLATION_QM QT_TRANSLATION_QM]
set -uo pipefail

work=$1
READER_SIM=$2
demo_rom=$3
window_test=$4
romhold_exe=$5
screen_grab=$6
translation=${7:-}
qt_translation=${8:-}
source "$(dirname "$0")/wine_common.sh"

readonly kPassMarker="WINDOWS WINDOW: PASS"
readonly kTitle="Kestrin Romhold client build"
readonly kTitleJapanese="Kestrin Romhold クライアント ビルド"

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

# The program's folder as the installer lays it out: the program and its translations
# folder, with Qt's own texts beside ours.
japanese=""
if [ -f "$translation" ] && [ -f "$qt_translation" ]; then
    japanese=$work/japanese
    rm -rf "$japanese"
    mkdir -p "$japanese/translations"
    cp "$romhold_exe" "$japanese/romhold.exe"
    cp "$translation" "$japanese/translations/romhold_jpn.qm"
    cp "$qt_translation" "$japanese/translations/qtbase_ja.qm"
fi

echo "== The window's classes: Info and Dump"
out=$work/dump.gb
after_dump=$work/window-after-dump.png
rm -f "$out" "$after_dump"
(
    cd "$(dirname "$window_test")" &&
        run_wine "$work/window-test.log" "$window_test" --rom "$(windows_path "$rom")" \
            --out "$(windows_path "$out")" --shot "$(windows_path "$after_dump")" \
            ${japanese:+--japanese "$(windows_path "$japanese")"}
)
status=$?
cat "$work/window-test.log"
[ $status -eq 0 ] || fail "windows_window_test failed (exit $status)"
grep -qxF "$kPassMarker" "$work/window-test.log" || fail "no pass marker in the output"
[ -s "$after_dump" ] && echo "screenshot: $after_dump"

# show_window PROGRAM TITLE SHOT [VAR=VALUE...]: starts PROGRAM with the environment given,
# waits for its window titled TITLE..., and keeps a screenshot of the screen in SHOT.
show_window() {
    local program=$1 title=$2 shot=$3
    shift 3
    local log=${shot%.png}.log shown="" pid
    rm -f "$shot"
    env "$@" wine "$program" </dev/null >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        if xwininfo -root -tree 2>/dev/null | grep -qF "\"$title"; then
            shown=1
            break
        fi
        kill -0 "$pid" 2>/dev/null || fail "$(basename "$program") ended at once (see $log)"
        sleep 0.1
    done
    [ -n "$shown" ] || fail "$(basename "$program") showed no window titled \"$title ...\" within a minute"
    # Time to draw itself after the window appears.
    sleep 2
    "$screen_grab" "$shot" || fail "no screenshot of the window"
    kill -0 "$pid" 2>/dev/null || fail "$(basename "$program") ended while it was shown (see $log)"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    timeout 30 wine taskkill /f /im "$(basename "$program")" >/dev/null 2>&1
    echo "screenshot: $shot"
}

echo "== romhold.exe"
show_window "$romhold_exe" "$kTitle" "$work/romhold-window.png" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8

echo "== romhold.exe in Japanese"
if [ -n "$japanese" ]; then
    show_window "$japanese/romhold.exe" "$kTitleJapanese" "$work/romhold-window-ja.png" \
        LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
else
    echo "note: no translation given, the Japanese window is not shown"
fi
echo "PASS"
