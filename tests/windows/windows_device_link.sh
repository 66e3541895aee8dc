#!/usr/bin/env bash
# Runs the Windows build of the device link under Wine against the emulated reader:
# a fresh Wine prefix, a Mega Drive cartridge mounted with romhold-reader-sim and mapped
# as drive E: that Wine reports as removable, with a volume label. Passes only on the
# program's explicit pass marker (a broken Wine may exit 0 without running anything).
# Exits 77 (skipped) with the reason when Wine, mingw-w64 or FUSE is not there.
#
# The device link's own plain tests, built for Windows, run first in the same prefix.
#
# usage: windows_device_link.sh WORK_DIR READER_SIM DEMO_ROM [WINDOWS_TEST_EXE [UNIT_TEST_EXE...]]
set -uo pipefail

work=$1
reader_sim=$2
demo_rom=$3
test_exe=${4:-}
unit_tests=("${@:5}")

readonly kLabel="ROMHOLD"
readonly kIdentity="ROMHOLD WINE 1.0"
readonly kPassMarker="WINDOWS DEVICE LINK: PASS"
readonly kStepTimeout=120

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in wine wineserver wineboot fusermount3 timeout; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
# A 32-bit-only Wine cannot run the 64-bit program.
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 || skip "64-bit Wine (wine64) is not installed"
[ -n "$test_exe" ] && [ -f "$test_exe" ] || skip "the Windows test program was not built (x86_64-w64-mingw32-g++-posix missing?)"
{ exec 9<>/dev/fuse; } 2>/dev/null || skip "/dev/fuse cannot be opened"
exec 9>&-

work=$(realpath -m "$work")
prefix=$work/wineprefix
mount_point=$work/reader
rom=$work/cartridge.md
rm -rf "$prefix"
mkdir -p "$work" "$mount_point"

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export DISPLAY=

sim_pid=""
cleanup() {
    timeout 30 wineserver -k >/dev/null 2>&1
    if [ -n "$sim_pid" ]; then
        kill -TERM "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    if mountpoint -q "$mount_point" 2>/dev/null; then
        fusermount3 -u -z "$mount_point" 2>/dev/null
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

echo "== Wine prefix"
timeout $kStepTimeout wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot -i failed (see $work/wineboot.log)"
timeout $kStepTimeout wineserver -w || fail "wineserver did not settle after wineboot"

echo "== Emulated reader"
timeout $kStepTimeout "$demo_rom" --console md --size 1M -o "$rom" || fail "no demo cartridge"
"$reader_sim" --console md --rom "$rom" --label "$kLabel" --identity "$kIdentity" "$mount_point" \
    </dev/null >"$work/reader-sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    [ -f "$mount_point/K-DRIVER.DMP" ] && break
    kill -0 "$sim_pid" 2>/dev/null || fail "romhold-reader-sim ended (see $work/reader-sim.log)"
    sleep 0.1
done
[ -f "$mount_point/K-DRIVER.DMP" ] || fail "the emulated reader did not mount"
[ "$(cat "$mount_point/.windows-label" 2>/dev/null | tr -d '\r\n')" = "$kLabel" ] ||
    fail "the drive does not carry its label in .windows-label"

echo "== Drive E: (removable)"
ln -sfn "$mount_point" "$prefix/dosdevices/e:"
# /reg:64: otherwise the value lands in the 32-bit view and the drive stays fixed.
timeout $kStepTimeout wine reg add 'HKLM\Software\Wine\Drives' /v e: /t REG_SZ /d floppy /f /reg:64 \
    </dev/null >/dev/null 2>&1 || fail "cannot set the drive type"
# Drive type and label are read when the Wine server starts.
timeout $kStepTimeout wineserver -w || fail "wineserver did not end"

echo "== Windows device link"
# A server of its own with nothing on its pipes, warmed up: output piped through a
# server started by the test makes every program slow or hang.
wineserver -p </dev/null >/dev/null 2>&1
timeout $kStepTimeout wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "wine cannot start a program"
for unit_test in "${unit_tests[@]}"; do
    name=$(basename "$unit_test" .exe)
    unit_output=$(timeout $kStepTimeout wine "$unit_test" </dev/null 2>&1 | tr -d '\r')
    unit_status=$?
    echo "$unit_output"
    [ $unit_status -eq 0 ] || fail "$name failed under Wine (exit $unit_status)"
    grep -qxF "$name: all checks passed" <<<"$unit_output" || fail "$name did not report its checks passed"
done
rom_windows="Z:$(echo "$rom" | tr / '\\')"
output=$(timeout $kStepTimeout wine "$test_exe" --root 'E:\' --label "$kLabel" --identity "$kIdentity" \
    --rom "$rom_windows" </dev/null 2>&1 | tr -d '\r')
status=$?
echo "$output"
[ $status -eq 0 ] || fail "the Windows test program failed (exit $status)"
grep -qxF "$kPassMarker" <<<"$output" || fail "no pass marker in the output"
echo "PASS"
