# What the tests of the Windows programs share, sourced by each: the Wine prefix made once
# per build (windows_wine_prefix.sh) and used by all, a Wine server of the test's own, and
# the emulated reader mounted with romhold-reader-sim and mapped as the removable drive E:
# with a volume label. The caller sets `work` (its own folder) before sourcing.
#
# Exit 77 (skipped) with the reason where something needed is missing; 1 on a failure.

readonly kLabel="ROMHOLD"
readonly kIdentity="ROMHOLD WINE 1.0"
readonly kStepTimeout=120

skip() {
    echo "SKIP: $*"
    exit 77
}

fail() {
    echo "FAIL: $*"
    exit 1
}

# skip_without TOOL...: skips unless every tool is installed.
skip_without() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
}

skip_without wine wineserver wineboot timeout
# A 32-bit-only Wine cannot run the 64-bit programs.
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 || skip "64-bit Wine (wine64) is not installed"

work=$(realpath -m "$work")
mkdir -p "$work"
export WINEPREFIX=${ROMHOLD_WINEPREFIX:?the Wine prefix is given by the build}
export WINEDEBUG=-all
# No Mono or Gecko to install, and no menu entries or file types written to this desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
export DISPLAY=

readonly kPrefixReady=$WINEPREFIX/.romhold-ready

mount_point=$work/reader
sim_pid=""
server_started=""

unmount_reader() {
    if [ -n "$sim_pid" ]; then
        kill -TERM "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        sim_pid=""
    fi
    if mountpoint -q "$mount_point" 2>/dev/null; then
        fusermount3 -u -z "$mount_point" 2>/dev/null
    fi
}

wine_cleanup() {
    [ -n "$server_started" ] && timeout 30 wineserver -k >/dev/null 2>&1
    unmount_reader
}
trap wine_cleanup EXIT

# Starts the test's own Wine server with nothing on its pipes, warmed up: output piped
# through a server started by a program makes every program slow or hang.
start_wine() {
    [ -f "$kPrefixReady" ] || fail "the Wine prefix $WINEPREFIX was not made"
    # Wine reads its drives when its server starts: E: is the mount point, whichever
    # reader is mounted there later.
    mkdir -p "$mount_point"
    ln -sfn "$mount_point" "$WINEPREFIX/dosdevices/e:"
    wineserver -p </dev/null >/dev/null 2>&1
    server_started=1
    timeout $kStepTimeout wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "wine cannot start a program"
}

# windows_path UNIX_PATH: the path as a Windows program sees it.
windows_path() {
    echo "Z:$(echo "$1" | tr / '\\')"
}

# mount_reader CONSOLE ROM [romhold-reader-sim options...]: serves ROM as a cartridge of
# CONSOLE on the reader, which Wine shows as E:. An earlier reader is unmounted first.
mount_reader() {
    local console=$1 rom=$2
    shift 2
    unmount_reader
    mkdir -p "$mount_point"
    "$READER_SIM" --console "$console" --rom "$rom" --label "$kLabel" --identity "$kIdentity" "$@" "$mount_point" \
        </dev/null >"$work/reader-sim.log" 2>&1 &
    sim_pid=$!
    for _ in $(seq 100); do
        [ -f "$mount_point/K-DRIVER.DMP" ] && break
        kill -0 "$sim_pid" 2>/dev/null || fail "romhold-reader-sim ended (see $work/reader-sim.log)"
        sleep 0.1
    done
    [ -f "$mount_point/K-DRIVER.DMP" ] || fail "the emulated reader did not mount"
}

# skip_without_fuse: skips where no reader can be mounted.
skip_without_fuse() {
    skip_without fusermount3 mountpoint
    { exec 9<>/dev/fuse; } 2>/dev/null || skip "/dev/fuse cannot be opened"
    exec 9>&-
}

# run_wine LOG PROGRAM ARGS...: runs a Windows program, its output (both streams, line
# ends made Unix) into LOG; returns its exit code.
run_wine() {
    local log=$1
    shift
    timeout $kStepTimeout wine "$@" </dev/null 2>&1 | tr -d '\r' >"$log"
    return "${PIPESTATUS[0]}"
}

# check_system_dlls EXE...: each program needs no DLL but the system's own.
check_system_dlls() {
    local exe dlls foreign
    command -v x86_64-w64-mingw32-objdump >/dev/null 2>&1 || fail "x86_64-w64-mingw32-objdump is not installed"
    for exe in "$@"; do
        dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
        [ -n "$dlls" ] || fail "$(basename "$exe") lists no DLL at all: not a Windows program?"
        foreign=$(grep -viE "$kSystemDlls" <<<"$dlls")
        [ -z "$foreign" ] || fail "$(basename "$exe") needs DLLs that Windows does not have: $(echo $foreign)"
    done
}

# The DLLs every Windows 10 or 11 has.
readonly kSystemDlls='^(advapi32|comdlg32|d3d11|d2d1|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|mpr|netapi32|ole32|oleaut32|setupapi|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|winspool\.drv|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+)(\.dll)?$'
