#!/usr/bin/env bash
# The main window at 100%, 150% and 200% (QT_SCALE_FACTOR) in a real X server:
# it grows as a whole, its 200% picture is drawn at that resolution rather than
# blown up from the 100% one, and "CHIUDI", found where the scale puts it,
# still ends the program cleanly. Screenshots go to OUTPUT_DIR.
#   scaled-window.sh QUENDRO OUTPUT_DIR
set -euo pipefail
quendro=$1
out=$2
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xserver.sh"
trap stop_xserver EXIT
start_xserver

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
scaled() { awk -v v="$1" -v f="$2" 'BEGIN { printf "%d", v * f + 0.5 }'; }

for factor in 1 1.5 2; do
    QT_SCALE_FACTOR=$factor "$quendro" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quendro$' | head -1) || {
        fail "no window at scale $factor"
        kill "$pid"
        continue
    }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The client area is 529 x 175 at 100%.
    expected="$(scaled 529 "$factor")x$(scaled 175 "$factor")"
    [ "${WIDTH}x$HEIGHT" = "$expected" ] || fail "at scale $factor the window is ${WIDTH}x$HEIGHT, not $expected"
    import -window "$window" "$out/main-window-$factor.png"
    echo "-- scale $factor: ${WIDTH}x$HEIGHT, $out/main-window-$factor.png"

    xdotool mousemove $((X + $(scaled 457 "$factor"))) $((Y + $(scaled 150 "$factor"))) click 1
    if timeout 20 tail --pid="$pid" -f /dev/null; then
        status=0
        wait "$pid" || status=$?
        [ "$status" -eq 0 ] || fail "at scale $factor the program ended with exit code $status"
    else
        fail "at scale $factor CHIUDI did not end the program"
        kill "$pid"
    fi
done

# A 200% window that is only the 100% one blown up matches it pixel for pixel.
if [ -f "$out/main-window-1.png" ] && [ -f "$out/main-window-2.png" ]; then
    convert=$(command -v convert-im6.q16 || echo convert)
    "$convert" "$out/main-window-1.png" -filter point -resize 200% "$out/main-window-1-blown-up.png"
    differing=$(compare -metric AE -fuzz 10% "$out/main-window-2.png" "$out/main-window-1-blown-up.png" null: 2>&1 || true)
    echo "-- pixels that differ from the blown-up 100% window: $differing"
    [ "${differing%%.*}" -gt 2000 ] 2>/dev/null || fail "the 200% window looks like the 100% one blown up ($differing pixels differ)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "scaled window: all checks passed"
