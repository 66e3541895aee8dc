#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display it runs
# the terminal front end instead: Info, then a Dump into a file in the working folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
workdir=$PWD
cd "$root"
tools/setup.sh run
# Only the programs this script starts; the tests and benchmarks are tools/test.sh's.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target romhold romhold-cli romhold-reader-sim romhold-demo-rom

headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    headless=true
fi

# --- Emulated reader -------------------------------------------------------------------
# Without a reader plugged in, mount the emulated one with a demo cartridge on a folder of
# its own under build/, so the program finds it through its ordinary drive discovery, and
# unmount it when the program ends. ROMHOLD_DEMO_CONSOLE / _SIZE / _MAPPER pick the cartridge.
emulated="$root/build/emulated-reader"
mount_point="$emulated/drive"
sim_pid=""

reader_present() {
    local point type
    while read -r _ point type _; do
        # Other emulated readers (tests running beside us) are no reader.
        [ "$type" = "fuse.romhold-reader" ] && continue
        point=$(printf '%b' "${point//\\/\\0}")  # mounts escape blanks as \040
        [ -f "$point/K-DRIVER.DMP" ] && return 0
    done </proc/self/mounts
    return 1
}

is_mounted() { grep -qs " $mount_point " /proc/self/mounts; }

stop_emulated_reader() {
    if [ -n "$sim_pid" ]; then
        kill -TERM "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    if is_mounted; then
        fusermount3 -u "$mount_point" 2>/dev/null || umount "$mount_point" 2>/dev/null || true
    fi
}

if ! reader_present; then
    console=${ROMHOLD_DEMO_CONSOLE:-md}
    rom="$emulated/demo-$console.rom"
    mkdir -p "$mount_point"
    stop_emulated_reader  # a mount left behind by an earlier run
    build/emulator/romhold-demo-rom --console "$console" --size "${ROMHOLD_DEMO_SIZE:-1M}" \
        ${ROMHOLD_DEMO_MAPPER:+--mapper "$ROMHOLD_DEMO_MAPPER"} -o "$rom"
    if [ -e /dev/fuse ] && [ -x build/emulator/romhold-reader-sim ]; then
        build/emulator/romhold-reader-sim --console "$console" --rom "$rom" --label "ROMHOLD" "$mount_point" &
        sim_pid=$!
        trap stop_emulated_reader EXIT
        trap 'exit 130' INT TERM
        for _ in $(seq 100); do
            is_mounted && break
            kill -0 "$sim_pid" 2>/dev/null || break
            sleep 0.1
        done
        is_mounted && echo "Emulated reader with a demo $console cartridge on $mount_point" \
            || echo "warning: the emulated reader could not be mounted; starting without it" >&2
    else
        echo "warning: no /dev/fuse or no romhold-reader-sim; starting without a reader" >&2
    fi
fi
# --- End of emulated reader --------------------------------------------------------------

if ! $headless; then
    # Command-line arguments go to Qt (for example -style or -platform).
    build/app/romhold "$@"
    exit
fi

# No display: the same job from the terminal. On the demo cartridge the ROM size is
# known; on a real reader Info finds it.
console=${ROMHOLD_DEMO_CONSOLE:-md}
size_args=()
if [ -n "$sim_pid" ]; then
    size_args=(--rom-size "$(stat -c %s "$rom")")
fi
output="$workdir/romhold-dump-$console.bin"
echo "No display: running romhold-cli (the window needs a desktop; try xvfb-run -a tools/run.sh)."
echo
echo "\$ romhold-cli info --console $console"
build/cli/romhold-cli info --console "$console"
echo
echo "\$ romhold-cli dump --console $console -o $output ${size_args[*]}"
build/cli/romhold-cli dump --console "$console" -o "$output" "${size_args[@]}"
