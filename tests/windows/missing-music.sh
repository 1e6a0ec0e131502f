#!/bin/bash
# SPDX-License-Identifier: MIT
# tavro.exe alone in its folder, without music.mid: the start-up failure box over no window,
# its text the program's and the system's media control's; the greeting never shown; and the
# exit code 1 once the box is answered.
# Usage: missing-music.sh <tavro.exe> Return|OK
source "$(dirname "$0")/wine.sh"

exe=${1:-}
answer=${2:-}
[ -f "$exe" ] && [ -n "$answer" ] || e2e_fail "usage: $0 <tavro.exe> Return|OK"

wine_start_display 1024x768
lonely=$E2E_WORK/lonely
mkdir "$lonely"
cp "$exe" "$lonely/tavro.exe"
wine_start_program "$lonely/tavro.exe" "$lonely"
pid=$E2E_PROGRAM_PID

box=$(e2e_wait_window "$pid" "Erreur de l'application" 30) || exit 1
e2e_screen_shot failure-box
shown=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -cvx "$box")
[ "$shown" -eq 0 ] || e2e_fail "$shown windows are up besides the failure box"

# The box's text, as the program also tells its starter (in a Windows text file's lines).
first=$(tr -d '\r' <"$E2E_PROGRAM_ERR" | sed -n 1p)
second=$(tr -d '\r' <"$E2E_PROGRAM_ERR" | sed -n 2p)
[[ "$first" =~ ^"Exception EMCIDeviceError dans le module tavro.exe à "[0-9A-F]{8}\.$ ]] ||
    e2e_fail "the box's first line is '$first'"
# Wine's own text for a file that cannot be found, in the language of its prefix.
[[ "$second" =~ [Ff]ile|[Ff]ichier ]] || e2e_fail "the box's second line is '$second'"
e2e_note "the box said: $first / $second"

case "$answer" in
Return) xdotool key Return ;;
OK) # The button, centred under the text.
    e2e_client_geometry "$box"
    xdotool mousemove --window "$box" $((W / 2)) $((H - 24)) click 1
    ;;
*) e2e_fail "no answer '$answer'" ;;
esac
e2e_wait_exit "$pid" 5
e2e_expect_exit_code 1 "after the failure box was answered with $answer"
e2e_note "passed"
