#!/usr/bin/env bash
# Makes the Wine prefix the tests of the Windows programs share, once per build folder:
# a 64-bit prefix in which drive E: is removable (the tests map the emulated reader
# there). Kept for later runs; delete the folder to make it anew.
#
# usage: windows_wine_prefix.sh WORK_DIR
set -uo pipefail
work=$1
source "$(dirname "$0")/wine_common.sh"
[ -n "${ROMHOLD_WINDOWS_SKIP:-}" ] && skip "$ROMHOLD_WINDOWS_SKIP"

[ -f "$kPrefixReady" ] && { echo "the Wine prefix is there: $WINEPREFIX"; exit 0; }
rm -rf "$WINEPREFIX"
echo "== Wine prefix $WINEPREFIX"
timeout $kStepTimeout wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot -i failed (see $work/wineboot.log)"
timeout $kStepTimeout wineserver -w || fail "wineserver did not settle after wineboot"
# Wine's own fonts (Tahoma for the dialogs' "MS Shell Dlg", package fonts-wine) where a
# Windows keeps its fonts: Debian's Wine does not put them there, and without them every
# text falls back to the first font of the machine, whatever its look and line height.
if compgen -G "/usr/share/wine/fonts/*.ttf" >/dev/null; then
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || fail "cannot copy Wine's fonts"
fi
# /reg:64: otherwise the value lands in the 32-bit view and the drive stays fixed.
timeout $kStepTimeout wine reg add 'HKLM\Software\Wine\Drives' /v e: /t REG_SZ /d floppy /f /reg:64 \
    </dev/null >/dev/null 2>&1 || fail "cannot set the drive type of E:"
# The drive type is read when the Wine server starts.
timeout $kStepTimeout wineserver -w || fail "wineserver did not end"
touch "$kPrefixReady"
echo "PASS"
