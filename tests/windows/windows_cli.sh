#!/usr/bin/env bash
# romhold-cli.exe under Wine against the emulated reader on the removable drive E:, for a
# cartridge of every console: "info" and "dump" print the same lines and exit with the
# same code as romhold-cli on Linux against the same reader, and the dumps are the
# cartridge byte for byte on both. Both programs need only the system's own DLLs. A file
# named with forward slashes is shown as Windows writes paths.
#
# usage: windows_cli.sh WORK_DIR READER_SIM DEMO_ROM LINUX_CLI WINDOWS_CLI [WINDOWS_GUI_EXE...]
set -uo pipefail

work=$1
READER_SIM=$2
demo_rom=$3
linux_cli=$4
windows_cli=$5
windows_programs=("${@:5}")
source "$(dirname "$0")/wine_common.sh"

[ -n "${ROMHOLD_WINDOWS_SKIP:-}" ] && skip "$ROMHOLD_WINDOWS_SKIP"
for program in "${windows_programs[@]}"; do
    [ -f "$program" ] || skip "$(basename "$program") was not built"
done
skip_without_fuse

echo "== Only system DLLs"
check_system_dlls "${windows_programs[@]}"

# console | cartridge size | demo mapper | dump options (beside --console and -o)
readonly kCartridges=(
    "md|256K||--rom-size 262144"
    "sms|128K||--rom-size 131072"
    "msx|32K||--rom-size 32768 --mapper 0"
    "sfc|512K|lorom|"
    "gb|256K|mbc1|"
    "gba|1M||--rom-size 1048576"
)

# normalise FILE: the output with the paths that differ by system (the image's, the reader's)
# written alike, without Wine's own complaints (about the volume of Z:, which is /).
normalise() {
    grep -v '^wine: ' "$1" | sed -e "s|$linux_out|{out}|g" -e "s|$(sed 's/\\/\\\\/g' <<<"$windows_out")|{out}|g" \
        -e "s|^Reader: $mount_point\$|Reader: {reader}|" -e 's|^Reader: E:\\$|Reader: {reader}|'
}

failures=0
for row in "${kCartridges[@]}"; do
    IFS='|' read -r console size mapper options <<<"$row"
    rom=$work/cartridge.$console
    timeout $kStepTimeout "$demo_rom" --console "$console" --size "$size" ${mapper:+--mapper "$mapper"} -o "$rom" ||
        fail "no $console demo cartridge"
    mount_reader "$console" "$rom"
    # Wine takes the drive's label when it starts: with the first reader mounted.
    [ -n "$server_started" ] || start_wine
    linux_out=$work/linux.$console
    windows_out_unix=$work/windows.$console
    windows_out=$(windows_path "$windows_out_unix")
    rm -f "$linux_out" "$windows_out_unix"
    for command in info dump; do
        arguments=("$command" --console "$console")
        # shellcheck disable=SC2206 # the options are words
        [ "$command" = dump ] && arguments+=(-o "{out}" $options)
        echo "== $console: romhold-cli ${arguments[*]}"
        timeout $kStepTimeout "$linux_cli" "${arguments[@]/\{out\}/$linux_out}" </dev/null >"$work/$console-$command.linux" 2>&1
        linux_status=$?
        run_wine "$work/$console-$command.windows" "$windows_cli" "${arguments[@]/\{out\}/$windows_out}"
        windows_status=$?
        if ! diff -u --label Linux --label Windows <(normalise "$work/$console-$command.linux") \
            <(normalise "$work/$console-$command.windows"); then
            echo "FAILED: $console $command: the lines differ"
            failures=$((failures + 1))
        fi
        if [ "$linux_status" -ne "$windows_status" ]; then
            echo "FAILED: $console $command: exit $linux_status on Linux, $windows_status on Windows"
            failures=$((failures + 1))
        fi
    done
    [ "$linux_status" -eq 0 ] || fail "$console: the dump failed on Linux too (exit $linux_status); see $work/$console-dump.linux"
    for image in "$linux_out" "$windows_out_unix"; do
        if ! cmp "$rom" "$image"; then
            echo "FAILED: $console: $(basename "$image") is not the cartridge"
            failures=$((failures + 1))
        fi
    done
done
[ $failures -eq 0 ] || fail "$failures difference(s) between Linux and Windows"

echo "== A file named with forward slashes"
slashed_unix=$work/slashed.$console
rm -f "$slashed_unix"
slashed=$(windows_path "$slashed_unix" | tr '\\' /)
# shellcheck disable=SC2086 # the options are words
run_wine "$work/slashed.windows" "$windows_cli" dump --console "$console" -o "$slashed" $options ||
    fail "the dump to $slashed failed (see $work/slashed.windows)"
native=$(windows_path "$slashed_unix")
for line in "Reading data from ROM to file:" "$native" "Save file success.$native"; do
    grep -qxF -- "$line" "$work/slashed.windows" || fail "no line \"$line\" (see $work/slashed.windows)"
done
! grep -v '^wine: ' "$work/slashed.windows" | grep -F -- "${slashed%%/*}/" ||
    fail "a path is shown with forward slashes (see $work/slashed.windows)"
echo "PASS"
