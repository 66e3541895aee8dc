#!/usr/bin/env bash
# Runs the Windows build of the device link under Wine against the emulated reader: a
# Mega Drive cartridge mounted with romhold-reader-sim and mapped as drive E:, which Wine
# reports as removable, with a volume label. Passes only on the program's explicit pass
# marker (a broken Wine may exit 0 without running anything). Exits 77 (skipped) with
# the reason when Wine, mingw-w64 or FUSE is not there.
#
# The device link's own plain tests, built for Windows, run first.
#
# usage: windows_device_link.sh WORK_DIR READER_SIM DEMO_ROM [WINDOWS_TEST_EXE [UNIT_TEST_EXE...]]
set -uo pipefail

work=$1
READER_SIM=$2
demo_rom=$3
test_exe=${4:-}
unit_tests=("${@:5}")
source "$(dirname "$0")/wine_common.sh"
[ -n "${ROMHOLD_WINDOWS_SKIP:-}" ] && skip "$ROMHOLD_WINDOWS_SKIP"

readonly kPassMarker="WINDOWS DEVICE LINK: PASS"

[ -n "$test_exe" ] && [ -f "$test_exe" ] || skip "the Windows test program was not built (x86_64-w64-mingw32-g++-posix missing?)"
skip_without_fuse

echo "== Emulated reader on E:"
rom=$work/cartridge.md
timeout $kStepTimeout "$demo_rom" --console md --size 1M -o "$rom" || fail "no demo cartridge"
mount_reader md "$rom"
[ "$(tr -d '\r\n' <"$mount_point/.windows-label" 2>/dev/null)" = "$kLabel" ] ||
    fail "the drive does not carry its label in .windows-label"

echo "== Windows device link"
start_wine
for unit_test in "${unit_tests[@]}"; do
    name=$(basename "$unit_test" .exe)
    run_wine "$work/$name.log" "$unit_test"
    unit_status=$?
    cat "$work/$name.log"
    [ $unit_status -eq 0 ] || fail "$name failed under Wine (exit $unit_status)"
    grep -qxF "$name: all checks passed" "$work/$name.log" || fail "$name did not report its checks passed"
done
run_wine "$work/device-link.log" "$test_exe" --root 'E:\' --label "$kLabel" --identity "$kIdentity" \
    --rom "$(windows_path "$rom")"
status=$?
cat "$work/device-link.log"
[ $status -eq 0 ] || fail "the Windows test program failed (exit $status)"
grep -qxF "$kPassMarker" "$work/device-link.log" || fail "no pass marker in the output"
echo "PASS"
