#!/bin/bash
# SPDX-License-Identifier: MIT
# The window moved partly off the screen for a while and back: the program goes on, the snow
# still falls, and closing it still ends it with exit code 0.
# usage: offscreen.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"

client_off_screen() {
    # shellcheck disable=SC2034 # e2e_client_geometry sets all four
    local X Y W H
    e2e_client_geometry "$1"
    [ "$X" -lt 0 ] || [ "$Y" -lt 0 ]
}
client_on_screen() { ! client_off_screen "$1"; }

e2e_start_desktop
e2e_without_sound
e2e_start_program "$tavro"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1

xdotool windowmove "$wid" -300 -200
e2e_poll 5 client_off_screen "$wid" || e2e_fail "window $wid could not be moved off the screen"
e2e_screen_shot off-screen
sleep 4
e2e_require_running "$pid" "while its window was partly off the screen"

xdotool windowmove "$wid" 216 150
e2e_poll 5 client_on_screen "$wid" || e2e_fail "window $wid could not be moved back on the screen"
before=$(e2e_client_shot "$wid" back) || exit 1
sleep 3
after=$(e2e_client_shot "$wid" back-3s-later) || exit 1
new_white=$(e2e_count_new_white "$before" "$after")
[ "$new_white" -ge 50 ] ||
    e2e_fail "only $new_white new white pixels in 3 s once back on the screen (see $before, $after)"

e2e_close_and_expect_exit_zero "$wid" "$pid"
e2e_note "passed"
