#!/usr/bin/env bash
# The main window and the info box at 100%, 150% and 200% (QT_SCALE_FACTOR) in
# a real X server: each grows as a whole, its 200% picture is drawn at that
# resolution rather than blown up from the 100% one, and the buttons, found
# where the scale puts them ("INFO", then "CHIUDI"), still work: the program
# ends cleanly. Screenshots go to OUTPUT_DIR.
#   scaled-window.sh QUENDRO OUTPUT_DIR
set -euo pipefail
quendro=$1
out=$2
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xserver.sh"
# Where the forms put things: "left top width height" in the client area.
layout() { /usr/bin/python3 -m quendro_test.ui_layout "$here/../../src/$1" "$2"; }
read -r _ _ main_width main_height < <(layout Unit1.ui Form1)
read -r info_left info_top info_width info_height < <(layout Unit1.ui Button3)
read -r close_left close_top close_width close_height < <(layout Unit1.ui Button2)
read -r _ _ box_width box_height < <(layout Unit2.ui AboutBox)
read -r banner_left banner_top banner_width banner_height < <(layout Unit2.ui ProgramIcon)
trap stop_xserver EXIT
start_xserver

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
scaled() { awk -v v="$1" -v f="$2" 'BEGIN { printf "%d", v * f + 0.5 }'; }
convert=$(command -v convert-im6.q16 || echo convert)

# Saves a screenshot of WINDOW as FILE once the window is drawn: a window shows
# before it is painted, showing what lay there before. Drawn: the part CROP
# (WxH+X+Y, or the whole window) is not one flat colour, its mean saturation
# is at least SATURATION (default 0; a coloured picture, unlike the grey
# window behind, has some), and two shots in a row agree on it.
shoot_drawn() {
    local window=$1 file=$2 crop=${3:-} saturation=${4:-0} i
    local previous=$file.previous.png part=$file.part.png
    rm -f "$previous"
    for ((i = 0; i < 100; i++)); do
        import -window "$window" "$file"
        "$convert" "$file" ${crop:+-crop "$crop" +repage} "$part"
        if awk -v d="$("$convert" "$part" -format "%[fx:standard_deviation]" info:)" \
            -v s="$("$convert" "$part" -colorspace HSL -format "%[fx:mean.g]" info:)" -v least="$saturation" \
            'BEGIN { exit !(d > 0.05 && s >= least) }' && [ -f "$previous" ] &&
            [ "$(compare -metric AE "$part" "$previous" null: 2>&1 || true)" = 0 ]; then
            rm -f "$previous" "$part"
            return 0
        fi
        mv "$part" "$previous"
        sleep 0.1
    done
    rm -f "$previous"
    fail "$file: the window was not drawn within 10 s"
}

# No session bus here; without this libdbus leaks its failed attempt to find one.
export DBUS_SESSION_BUS_ADDRESS=disabled:

for factor in 1 1.5 2; do
    QT_SCALE_FACTOR=$factor "$quendro" &
    pid=$!
    window=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Quendro$' | head -1) || {
        fail "no window at scale $factor"
        kill "$pid"
        continue
    }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    expected="$(scaled "$main_width" "$factor")x$(scaled "$main_height" "$factor")"
    [ "${WIDTH}x$HEIGHT" = "$expected" ] || fail "at scale $factor the window is ${WIDTH}x$HEIGHT, not $expected"
    shoot_drawn "$window" "$out/main-window-$factor.png"
    echo "-- scale $factor: ${WIDTH}x$HEIGHT, $out/main-window-$factor.png"
    main_x=$X main_y=$Y

    # "INFO", in its middle.
    xdotool mousemove $((X + $(scaled $((info_left + info_width / 2)) "$factor"))) \
        $((Y + $(scaled $((info_top + info_height / 2)) "$factor"))) click 1
    if box=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Info$' | head -1); then
        eval "$(xdotool getwindowgeometry --shell "$box")"
        expected="$(scaled "$box_width" "$factor")x$(scaled "$box_height" "$factor")"
        [ "${WIDTH}x$HEIGHT" = "$expected" ] || fail "at scale $factor the info box is ${WIDTH}x$HEIGHT, not $expected"
        # The banner drawn (the caption beside it moves from shot to shot):
        # its night sky is about half saturated, the grey main window behind
        # a box not yet painted not at all.
        shoot_drawn "$box" "$out/info-box-$factor.png" "$(scaled "$banner_width" "$factor")x$(scaled \
            "$banner_height" "$factor")+$(scaled "$banner_left" "$factor")+$(scaled "$banner_top" "$factor")" 0.25
        echo "-- scale $factor: info box ${WIDTH}x$HEIGHT, $out/info-box-$factor.png"
    else
        fail "INFO showed no info box at scale $factor"
    fi
    X=$main_x Y=$main_y

    # "CHIUDI", in its middle.
    xdotool mousemove $((X + $(scaled $((close_left + close_width / 2)) "$factor"))) \
        $((Y + $(scaled $((close_top + close_height / 2)) "$factor"))) click 1
    if timeout 20 tail --pid="$pid" -f /dev/null; then
        status=0
        wait "$pid" || status=$?
        [ "$status" -eq 0 ] || fail "at scale $factor the program ended with exit code $status"
    else
        fail "at scale $factor CHIUDI did not end the program"
        kill "$pid"
    fi
done

# A 200% picture must be drawn at that resolution, not made from the 100% one:
# blown up pixel by pixel it matches that one pixel for pixel; blown up
# smoothly its edges go soft (sharpness.py). Compared: the whole main window,
# and the info box's banner (ProgramIcon; the animated caption moves between
# shots and is left out).
compare_scales() {
    local name=$1 small=$2 large=$3 crop_small=$4 crop_large=$5
    [ -f "$out/$small" ] && [ -f "$out/$large" ] || return 0
    # shellcheck disable=SC2086
    "$convert" "$out/$small" $crop_small "$out/$name-100.png"
    # shellcheck disable=SC2086
    "$convert" "$out/$large" $crop_large "$out/$name-200.png"
    "$convert" "$out/$name-100.png" -filter point -resize 200% "$out/$name-100-doubled.png"
    local differing sharpness
    differing=$(compare -metric AE -fuzz 10% "$out/$name-200.png" "$out/$name-100-doubled.png" null: 2>&1 || true)
    sharpness=$(/usr/bin/python3 "$here/sharpness.py" "$out/$name-100.png" "$out/$name-200.png" "$convert")
    echo "-- $name at 200%: $differing pixels differ from the 100% one doubled; sharpness $sharpness"
    [ "${differing%%.*}" -gt 2000 ] 2>/dev/null ||
        fail "the 200% $name is the 100% one doubled ($differing pixels differ)"
    awk -v s="$sharpness" 'BEGIN { exit !(s > 0.35) }' ||
        fail "the 200% $name is soft, the 100% one blown up (sharpness $sharpness, crisp is about 0.5)"
}
compare_scales main-window main-window-1.png main-window-2.png "" ""
compare_scales banner info-box-1.png info-box-2.png \
    "-crop ${banner_width}x$banner_height+$banner_left+$banner_top +repage" \
    "-crop $((2 * banner_width))x$((2 * banner_height))+$((2 * banner_left))+$((2 * banner_top)) +repage"

[ "$failures" -eq 0 ] || exit 1
echo "scaled windows: all checks passed"
