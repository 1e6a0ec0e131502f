#!/bin/bash
# SPDX-License-Identifier: MIT
# No display to show anything on, none at all or one that does not answer, or a platform chosen
# by name that cannot start: the program says so in one line and ends with exit code 1, without
# crashing.
# usage: no-display.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"
tavro=$(realpath "$tavro")

unused_display=:$((6000 + $$ % 1000))
[ -e "/tmp/.X11-unix/X${unused_display#:}" ] && e2e_fail "display $unused_display is in use"

# run_case NAME ENV...: the program with ENV in its environment must say one line on standard
# error and end with exit code 1, not a crash nor a hang. Sets SAID.
run_case() {
    local name=$1 out=$E2E_WORK/out err=$E2E_WORK/err code
    shift
    (cd "$(dirname "$tavro")" && exec timeout 20 env "$@" "$tavro") >"$out" 2>"$err"
    code=$?
    SAID="$(cat "$out" "$err")"
    [ "$code" -eq 1 ] || e2e_fail "$name: exit code $code, expected 1; it printed: $SAID"
    if [ "$(wc -l <"$err")" -ne 1 ] || [ -s "$out" ]; then
        e2e_fail "$name: expected one line on standard error, got: $SAID"
    fi
    e2e_note "$name: exit code $code, said: $SAID"
}

run_case "DISPLAY unset" -u DISPLAY
run_case "DISPLAY $unused_display" DISPLAY="$unused_display"
# A platform chosen by name that cannot start: Wayland with no compositor to talk to, and a
# name no platform has. The line names the platform.
run_case "Wayland without a compositor" -u DISPLAY QT_QPA_PLATFORM=wayland \
    WAYLAND_DISPLAY="wayland-$$-none"
[[ "$SAID" == *'"wayland"'* ]] || e2e_fail "the line does not name the platform: $SAID"
run_case "a platform that does not exist" -u DISPLAY QT_QPA_PLATFORM=no-such-platform
[[ "$SAID" == *'"no-such-platform"'* ]] || e2e_fail "the line does not name the platform: $SAID"
e2e_note "passed"
