#!/bin/bash
# No display to show anything on, none at all or one that does not answer: the program says so
# in one line and ends with a non-zero exit code of its own, without crashing.
# usage: no-display.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"

unused_display=:$((6000 + $$ % 1000))
[ -e "/tmp/.X11-unix/X${unused_display#:}" ] && e2e_fail "display $unused_display is in use"

for display in "" "$unused_display"; do
    out=$E2E_WORK/out
    err=$E2E_WORK/err
    (cd "$(dirname "$tavro")" &&
        exec timeout 20 env -u DISPLAY ${display:+"DISPLAY=$display"} "$tavro") >"$out" 2>"$err"
    code=$?
    case_name="DISPLAY ${display:-unset}"
    said="$(cat "$out" "$err")"
    [ "$code" -ne 0 ] || e2e_fail "$case_name: exit code 0"
    [ "$code" -lt 124 ] || e2e_fail "$case_name: exit code $code (a crash, a signal or a hang); it printed: $said"
    if [ "$(wc -l <"$err")" -ne 1 ] || [ -s "$out" ]; then
        e2e_fail "$case_name: expected one line on standard error, got: $said"
    fi
    e2e_note "$case_name: exit code $code, said: $said"
done
e2e_note "passed"
