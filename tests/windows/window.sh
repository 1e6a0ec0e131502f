#!/bin/bash
# SPDX-License-Identifier: MIT
# The greeting under Wine on a screen of the given size, from its build folder where the
# bundled tune lies: the application's title, the window's caption, its outer frame's size and
# place, its caption buttons, its icon (the program's); the first paint against the picture, the
# snow falling and piling, the rate of its timer; then no box (Wine opens the tune's sequencer
# but has no MIDI device to play it on, and the greeting runs on in silence); it ends with 0
# when closed as asked, having opened, played and closed its tune through the media control as
# the program means to.
# Usage: window.sh <tavro.exe> <tavro-snow> <icon-png> <icon.ico> <WxH> <left,top> button|alt+F4
source "$(dirname "$0")/wine.sh"

exe=${1:-}
tavro_snow=${2:-}
icon_png=${3:-}
icon=${4:-}
screen=${5:-}
place=${6:-}
close=${7:-}
e2e_require_program "$tavro_snow"
e2e_require_program "$icon_png"
[ -f "$exe" ] && [ -f "$icon" ] && [ -n "$place" ] && [ -n "$close" ] ||
    e2e_fail "usage: $0 <tavro.exe> <tavro-snow> <icon-png> <icon.ico> <WxH> <left,top> button|alt+F4"

picture=$E2E_WORK/picture.png
"$tavro_snow" --background picture --no-snow --out "$picture" ||
    e2e_fail "tavro-snow could not draw the picture"

wine_start_display "$screen"
# Every message the program takes, timed (the timer's are counted below), and its calls of the
# media control.
WINEDEBUG=+timestamp,+msg,+mci wine_start_program "$exe" "$(dirname "$exe")"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1

e2e_client_geometry "$wid" # without a window manager, Wine's X window is the outer frame
[ "$X,$Y" = "$place" ] || e2e_fail "the window stands at ($X, $Y), expected ($place) on $screen"
[ "${W}x$H" = 593x468 ] || e2e_fail "the window is ${W}x$H, expected 593x468"
e2e_note "outer frame ${W}x$H at ($X, $Y) on $screen"

# The application's hidden window carries its title.
xdotool search --pid "$pid" --name '^TAVRO pour WINDOWS 95/NT !$' >/dev/null ||
    e2e_fail "no window of the program is titled \"TAVRO pour WINDOWS 95/NT !\""

# The window's 32x32 icon, as Wine hands it to X (ARGB numbers after its size), is the
# program's, pixel for pixel.
argb() { od -An -tu1 -v | tr -s ' ' '\n' | grep -v '^$' |
    awk '{b[NR % 4] = $1} NR % 4 == 0 {printf "%.0f\n", b[0] * 16777216 + b[1] * 65536 + b[2] * 256 + b[3]}'; }
"$icon_png" "$icon" 32 "$E2E_WORK/icon.png" || e2e_fail "icon-png could not read $icon"
convert "$E2E_WORK/icon.png" -depth 8 rgba:- | argb >"$E2E_WORK/icon.expected"
xprop -notype -id "$wid" 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr -d ' ' | tr ',' '\n' |
    awk 'NR == 1 && $1 != 32 {exit} NR == 2 && $1 != 32 {exit} NR > 2 && NR <= 1026' >"$E2E_WORK/icon.shown"
cmp -s "$E2E_WORK/icon.expected" "$E2E_WORK/icon.shown" ||
    e2e_fail "the window's icon is not the program's: $(xprop -id "$wid" _NET_WM_ICON | head -c 300)"

# Client area: inside a 4-pixel border, under a 19-pixel caption.
first=$(e2e_wait_painted "$wid" first 10) || exit 1
client=$E2E_WORK/client.png
convert "$first" -crop 585x441+4+23 +repage "$client"
# Pixels unlike the picture that are not snow's white.
unlike=$(convert "$client" "$picture" -compose difference -composite -fill white +opaque black \
    \( "$client" -fill black +opaque white -negate \) -compose multiply -composite \
    -precision 16 -format '%[fx:round(mean*w*h)]' info:)
[ "$unlike" -eq 0 ] || e2e_fail "$unlike client pixels are neither the picture's nor snow (see $first)"

# Between the caption's text and the close button, nothing but the caption's own colour: no
# minimise or maximise button.
colours=$(convert "$first" -crop 240x12+330+5 +repage -unique-colors -format '%w' info:)
[ "$colours" -eq 1 ] || e2e_fail "$colours colours left of the close button: a button is there (see $first)"

# Flakes resting on the picture's shapes: white where the picture is black and the pixel below
# is not.
resting() {
    convert \( "$1" -crop 585x441+4+23 +repage -fill black +opaque white \) \
        \( "$picture" -fill white +opaque black -roll +0-1 \) -compose multiply -composite \
        \( "$picture" -fill white +opaque black -negate \) -compose multiply -composite \
        -precision 16 -format '%[fx:round(mean*w*h)]' info:
}
sleep 5
later=$(e2e_client_shot "$wid" later) || exit 1
e2e_require_running "$pid" "while it snowed"
resting_first=$(resting "$first")
resting_later=$(resting "$later")
((resting_later >= resting_first + 100)) ||
    e2e_fail "$resting_first then $resting_later flakes resting on the picture's shapes: the snow does not pile (see $first, $later)"
e2e_note "$resting_first then, 5 s later, $resting_later flakes resting on the picture's shapes"

boxes=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -cvx "$wid")
[ "$boxes" -eq 0 ] || e2e_fail "$boxes windows besides the greeting (see $later): $(e2e_program_output | grep -v trace: | tail -5)"
grep -q 'MIDIMAP_drvOpen' "$E2E_PROGRAM_ERR" ||
    e2e_fail "the tune was never played: no MIDI device was asked for"

# The timer's ticks over the last seconds, by Wine's clock.
rate=$(awk '/msg 113 \(WM_TIMER\)/ { split($1, t, ":"); n++; if (n == 1) first = t[1]; last = t[1] }
    END { if (n > 1) printf "%d", (n - 1) / (last - first) }' "$E2E_PROGRAM_ERR")
((rate >= 80 && rate <= 110)) || e2e_fail "the timer ticked ${rate:-0} times a second, expected about 100"
e2e_note "$rate ticks a second"

case "$close" in
button) xdotool mousemove --window "$wid" 578 12 click 1 ;;
alt+F4) xdotool key alt+F4 ;; # to the focused window, the greeting
*) e2e_fail "no way to close '$close'" ;;
esac
e2e_wait_exit "$pid" 5
e2e_expect_exit_code 0 "after closing with $close"

# The tune as the media control was asked: music.mid opened on the device its extension names,
# not shared, waiting; played once with a notice, not waiting; closed as the program ended.
calls=$(grep -oE 'mciSendCommandW \([0-9a-f]{8}, MCI_[A-Z]+, [0-9a-f]{8}|lpstrElementName=L"[^"]*"' \
    "$E2E_PROGRAM_ERR" | grep -vE 'MCI_(SET|STATUS|SEEK),' | sed 's/mciSendCommandW (//' | tr '\n' ' ')
[ "$calls" = '00000000, MCI_OPEN, 00000202 lpstrElementName=L"music.mid" 00000001, MCI_PLAY, 00000001 00000001, MCI_CLOSE, 00000002 ' ] ||
    e2e_fail "the media control was asked: $calls"
e2e_note "passed"
