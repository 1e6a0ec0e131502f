#!/bin/bash
# SPDX-License-Identifier: MIT
# A Wayland session with XWayland, as most desktops run now: WAYLAND_DISPLAY and
# XDG_SESSION_TYPE=wayland beside an X display. With no platform chosen the window still comes up
# on X (here the compositor's socket leads nowhere, so only X can show it), the snow falls, and
# closing it ends the program with exit code 0.
# usage: wayland-session.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"

e2e_start_desktop
e2e_without_sound
export WAYLAND_DISPLAY="wayland-$$-none" XDG_SESSION_TYPE=wayland
e2e_start_program "$tavro"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
first=$(e2e_wait_painted "$wid" first 10) || exit 1
sleep 3
later=$(e2e_client_shot "$wid" later) || exit 1
new_white=$(e2e_count_new_white "$first" "$later")
[ "$new_white" -ge 50 ] || e2e_fail "only $new_white new white pixels in 3 s (see $first, $later)"
e2e_close_and_expect_exit_zero "$wid" "$pid"
[ ! -s "$E2E_PROGRAM_ERR" ] || e2e_note "it said: $(cat "$E2E_PROGRAM_ERR")"
e2e_note "passed"
