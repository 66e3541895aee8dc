#!/usr/bin/env bash
# The Windows installer under Wine, silently (/S) as an administrator's script runs it:
# both programs, the Japanese translation where the window looks for it and the licence
# texts land in Program Files, with a Start-menu entry and an uninstaller registered with
# Windows with the size the files take; Qt's own Japanese texts go beside ours; the
# installed romhold-cli.exe tells its version; the uninstaller then takes all of it away
# again.
#
# usage: windows_installer.sh WORK_DIR SETUP_EXE VERSION
set -uo pipefail

work=$1
setup=$2
version=$3
source "$(dirname "$0")/wine_common.sh"

readonly kUninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrinRomhold'

[ -n "${ROMHOLD_WINDOWS_SKIP:-}" ] && skip "$ROMHOLD_WINDOWS_SKIP"
[ -n "$setup" ] || skip "makensis (Debian package nsis) is not installed: no installer was made"
[ -f "$setup" ] || skip "$(basename "$setup") was not built"
[ "$(basename "$setup")" = "romhold-setup-$version.exe" ] || fail "the installer is named $(basename "$setup")"

start_wine
folder=$WINEPREFIX/drive_c/Program\ Files/Kestrin\ Romhold
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Kestrin\ Romhold.lnk
installed=(romhold.exe romhold-cli.exe translations/romhold_jpn.qm translations/qtbase_ja.qm uninstall.exe
    licenses/Qt-NOTICE.txt licenses/LGPL-3.0.txt licenses/GPL-3.0.txt)

echo "== Install"
rm -rf "$folder"
run_wine "$work/setup.log" "$setup" /S
status=$?
[ $status -eq 0 ] || fail "the installer failed (exit $status; see $work/setup.log)"
for file in "${installed[@]}"; do
    [ -s "$folder/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu entry"
run_wine "$work/reg.log" reg query "$kUninstallKey" /v DisplayVersion /reg:64 ||
    fail "the uninstaller is not registered with Windows"
grep -q "DisplayVersion.*$version" "$work/reg.log" || fail "the registered version is not $version"
# Windows lists the program with the size of its files, in KB.
run_wine "$work/reg-size.log" reg query "$kUninstallKey" /v EstimatedSize /reg:64 || fail "no EstimatedSize is registered"
estimated=$(sed -n 's/.*EstimatedSize[[:space:]]*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' "$work/reg-size.log")
[ -n "$estimated" ] || fail "EstimatedSize is not a number: $(cat "$work/reg-size.log")"
estimated=$((16#$estimated))
files=$(find "$folder" -type f | wc -l)
bytes=$(find "$folder" -type f -printf '%s\n' | awk '{n += $1} END {print n}')
# Each file's size is rounded to KB on its own.
[ $((estimated * 1024)) -ge $((bytes - files * 1024)) ] && [ $((estimated * 1024)) -le $((bytes + files * 1024)) ] ||
    fail "EstimatedSize is $estimated KB; the $files installed files take $bytes bytes"
echo "EstimatedSize: $estimated KB for $bytes bytes in $files files"

echo "== The installed romhold-cli.exe"
run_wine "$work/version.log" "$folder/romhold-cli.exe" --version
status=$?
cat "$work/version.log"
[ $status -eq 0 ] || fail "romhold-cli.exe --version failed (exit $status)"
grep -qF "$version" "$work/version.log" || fail "romhold-cli.exe --version does not say $version"

echo "== Uninstall"
run_wine "$work/uninstall.log" "$folder/uninstall.exe" /S
# The uninstaller runs on from a copy of itself, so that it can delete itself: its end is
# when the folder is gone.
for _ in $(seq $((kStepTimeout * 10))); do
    [ -e "$folder" ] || break
    sleep 0.1
done
for file in "${installed[@]}"; do
    [ ! -e "$folder/$file" ] || fail "left behind by the uninstaller: $file"
done
[ ! -e "$folder" ] || fail "the program folder is left behind"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left behind"
run_wine "$work/reg.log" reg query "$kUninstallKey" /reg:64 && fail "the uninstaller is still registered"
echo "PASS"
