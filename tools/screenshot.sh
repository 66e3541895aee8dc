#!/usr/bin/env bash
# Takes the window's screenshot that the AppStream metadata shows (docs/screenshots/, which
# the project's site publishes under /screenshots/): the window after a Game Boy cartridge
# was copied on the emulated reader, drawn by X on a virtual display.
#   tools/screenshot.sh [BUILD_DIR]     (default: build; needs the ui_operation_habits test
#                                        built, and Xvfb)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
test_program=$build/tests/ui/ui_operation_habits
[ -x "$test_program" ] || { echo "build ui_operation_habits first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run (Debian package xvfb) is missing" >&2; exit 1; }

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
# English, whatever this desktop speaks; the test's own folder, as ctest runs it.
(cd "$(dirname "$test_program")" &&
    LC_ALL=C.UTF-8 LANGUAGE= ROMHOLD_TEST_SCREENSHOTS=$shots \
        xvfb-run -a -s "-screen 0 1280x900x24" "$test_program" -platform xcb escapeNeverClosesTheWindow >/dev/null)
[ -s "$shots/dump-done.png" ] || { echo "the test saved no picture of the finished dump" >&2; exit 1; }
cp "$shots/dump-done.png" "$root/docs/screenshots/romhold-window.png"
echo "docs/screenshots/romhold-window.png"
