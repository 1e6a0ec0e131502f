#!/bin/bash
# SPDX-License-Identifier: MIT
# SIGTERM and SIGHUP end the greeting as closing its window does: exit code 0.
# usage: signals.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"

e2e_start_desktop
e2e_without_sound
for signal in TERM HUP; do
    e2e_start_program "$tavro"
    pid=$E2E_PROGRAM_PID
    e2e_wait_window "$pid" "Bonne année !" 30 >/dev/null || exit 1
    kill -s "$signal" "$pid"
    e2e_wait_exit "$pid" 5
    e2e_expect_exit_code 0 "after SIG$signal"
    e2e_note "SIG$signal: exit code 0"
done
e2e_note "passed"
