#!/usr/bin/env bash
# Renders the program's icon from its drawing, images/romhold.svg, into what is committed
# beside it: images/icon/romhold-N.png at the hicolor theme's sizes (the desktop entry and
# the window) and images/romhold.ico (the Windows programs and their installer). Run it
# after changing the drawing. Needs librsvg2-bin and icoutils (tools/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
svg=$root/images/romhold.svg
out=$root/images/icon
readonly kSizes=(16 22 24 32 48 64 128 256)
# What Windows picks from at its usual scales; 256 is kept as PNG inside the icon file.
readonly kWindowsSizes=(16 24 32 48 64)

for tool in rsvg-convert icotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/setup.sh" >&2; exit 1; }
done
mkdir -p "$out"
for size in "${kSizes[@]}"; do
    rsvg-convert --width "$size" --height "$size" --format png "$svg" --output "$out/romhold-$size.png"
done
bitmaps=()
for size in "${kWindowsSizes[@]}"; do
    bitmaps+=("$out/romhold-$size.png")
done
icotool --create --output "$root/images/romhold.ico" "${bitmaps[@]}" --raw "$out/romhold-256.png"
echo "rendered: images/icon/romhold-N.png for N in ${kSizes[*]}, and images/romhold.ico"
