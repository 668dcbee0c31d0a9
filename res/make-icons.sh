#!/usr/bin/env bash
# Makes the program's icon pictures from its one source, quendro.svg:
# PNGs at the sizes desktops ask for (16 to 256 pixels) and the Windows .ico.
# The results are committed; run this again after changing the drawing.
#   res/make-icons.sh [output folder]   (default: the folder of this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
mkdir -p "$out"

# Debian's ImageMagick 6; another convert earlier in PATH may be something else.
convert=${CONVERT:-}
if [ -z "$convert" ]; then
    for c in /usr/bin/convert-im6.q16 /usr/bin/convert magick convert; do
        if command -v "$c" >/dev/null; then convert=$c; break; fi
    done
fi

sizes=(16 32 48 64 128 256)
for s in "${sizes[@]}"; do
    rsvg-convert --width "$s" --height "$s" --format png "$here/quendro.svg" --output "$out/quendro-$s.png"
done

# One .ico holding the sizes Windows shows (title bar, task bar, Explorer).
"$convert" "$out/quendro-16.png" "$out/quendro-32.png" "$out/quendro-48.png" \
    "$out/quendro-256.png" "$out/quendro.ico"
