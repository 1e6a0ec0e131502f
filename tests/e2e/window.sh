#!/bin/bash
# SPDX-License-Identifier: MIT
# The greeting's window on a 1024x768 screen under openbox: its place and size, what it tells
# the window manager, the picture at client row 8, snow that falls and piles up, and the end
# with exit code 0 when the window is closed.
# usage: window.sh <path-to-tavro> <greeting picture as drawn, 580x435>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
picture=${2:-}
e2e_require_program "$tavro"
[ -r "$picture" ] || e2e_fail "usage: $0 <path-to-tavro> <picture>: cannot read '$picture'"

e2e_start_desktop
e2e_without_sound
e2e_start_program "$tavro"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
e2e_note "window $wid is up"

read -r frame_left _ frame_top _ < <(xprop -id "$wid" _NET_FRAME_EXTENTS |
    sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ,)
[ -n "${frame_top:-}" ] || e2e_fail "openbox gave window $wid no _NET_FRAME_EXTENTS"
e2e_client_geometry "$wid"
outer_left=$((X - frame_left))
outer_top=$((Y - frame_top))
[ "$outer_left,$outer_top" = "216,150" ] ||
    e2e_fail "the outer frame stands at ($outer_left, $outer_top), expected (216, 150) on 1024x768"
[ "${W}x$H" = 585x441 ] || e2e_fail "the client area is ${W}x$H, expected 585x441"

# flags, functions, decorations, ...: both sets must be given, without "all" (which would
# invert their meaning) and without minimise or maximise.
hints=$(xprop -id "$wid" _MOTIF_WM_HINTS | sed -n 's/^_MOTIF_WM_HINTS([A-Z_]*) = //p')
IFS=', ' read -r hint_flags hint_functions hint_decorations _ <<<"$hints"
[ -n "${hint_decorations:-}" ] || e2e_fail "no _MOTIF_WM_HINTS on window $wid"
((hint_flags & 0x3)) || e2e_fail "_MOTIF_WM_HINTS = $hints gives neither functions nor decorations"
((hint_functions & (0x1 | 0x8 | 0x10))) &&
    e2e_fail "_MOTIF_WM_HINTS = $hints: functions allow minimise or maximise"
((hint_decorations & (0x1 | 0x20 | 0x40))) &&
    e2e_fail "_MOTIF_WM_HINTS = $hints: decorations show minimise or maximise"
((hint_functions & 0x20)) || e2e_fail "_MOTIF_WM_HINTS = $hints: functions do not allow closing"
e2e_note "outer frame at ($outer_left, $outer_top), client area ${W}x$H, _MOTIF_WM_HINTS = $hints"

# The caption is the window's; the icon and task-button name is the application title.
icon_name=$(xprop -id "$wid" _NET_WM_ICON_NAME | sed -n 's/^_NET_WM_ICON_NAME([A-Z_0-9]*) = //p')
[ "$icon_name" = '"TAVRO pour WINDOWS 95/NT !"' ] ||
    e2e_fail "_NET_WM_ICON_NAME is $icon_name, expected the application title"

first=$(e2e_wait_painted "$wid" first 10) || exit 1
coloured=$(e2e_count_coloured "$first" 585x8+0+0)
[ "$coloured" -eq 0 ] ||
    e2e_fail "$coloured pixels of client rows 0-7 are neither ground nor snow (see $first)"
coloured=$(e2e_count_coloured "$first" 5x441+580+0)
[ "$coloured" -eq 0 ] ||
    e2e_fail "$coloured pixels of client columns 580-584 are neither ground nor snow (see $first)"

# Rows 8 to 440 show the picture's first 433 rows exactly, except where snow lies on black.
shown=$E2E_WORK/shown.png
drawn=$E2E_WORK/drawn.png
convert "$first" -crop 580x433+0+8 +repage "$shown"
convert "$picture" -crop 580x433+0+0 +repage "$drawn"
differing=$(convert "$shown" "$drawn" -compose difference -composite -fill white +opaque black \
    -precision 16 -format '%[fx:round(mean*w*h)]' info:)
snow_on_black=$(convert \( "$shown" -fill black +opaque white \) \
    \( "$drawn" -fill white +opaque black -negate \) -compose multiply -composite \
    -precision 16 -format '%[fx:round(mean*w*h)]' info:)
[ "$differing" -eq "$snow_on_black" ] ||
    e2e_fail "$((differing - snow_on_black)) pixels of client rows 8-440 differ from the picture (see $first)"

sleep 8
second=$(e2e_client_shot "$wid" second) || exit 1
sleep 17
piled=$(e2e_client_shot "$wid" piled) || exit 1
e2e_require_running "$pid" "while it snowed"

new_white=$(e2e_count_new_white "$first" "$second")
[ "$new_white" -ge 100 ] ||
    e2e_fail "only $new_white new white pixels 8 s after the first screenshot (see $first, $second)"
lower_half=585x220+0+221
lower_white=()
for shot in "$first" "$second" "$piled"; do
    lower_white+=("$(e2e_count_white "$shot" "$lower_half")")
done
e2e_note "white pixels in the lower half after 0, 8 and 25 s: ${lower_white[*]}"
((lower_white[1] > lower_white[0] && lower_white[2] > lower_white[1])) ||
    e2e_fail "the snow does not pile up in the lower half: ${lower_white[*]} white pixels (see $first, $second, $piled)"

e2e_close_and_expect_exit_zero "$wid" "$pid"
e2e_note "passed"
