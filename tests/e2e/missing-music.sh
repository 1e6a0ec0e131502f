#!/bin/bash
# SPDX-License-Identifier: MIT
# No "music.mid" anywhere the program looks: the start-up failure box comes up instead of the
# greeting, and closing it ends the program with exit code 1.
# usage: missing-music.sh <path-to-tavro> <installed data folder>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
data_folder=${2:-}
e2e_require_program "$tavro"
[ -n "$data_folder" ] || e2e_fail "usage: $0 <path-to-tavro> <installed data folder>"
[ ! -e "$data_folder/music.mid" ] ||
    e2e_fail "an installed $data_folder/music.mid would be found: remove it to run this test"

e2e_start_desktop
e2e_without_sound
# A copy alone in an empty folder: no tune where it starts, none beside it.
lonely=$E2E_WORK/lonely
mkdir "$lonely"
cp "$tavro" "$lonely/"
e2e_start_program "$lonely/$(basename "$tavro")" "$lonely"
pid=$E2E_PROGRAM_PID

deadline=$(($(e2e_milliseconds) + 30000))
until box=$(e2e_find_window "$pid" "Erreur de l'application"); do
    e2e_find_window "$pid" "Bonne année !" >/dev/null &&
        e2e_fail "the greeting came up without its tune"
    e2e_require_running "$pid" "before showing the failure box"
    [ "$(e2e_milliseconds)" -lt "$deadline" ] || e2e_fail "no \"Erreur de l'application\" box within 30 s"
    sleep 0.05
done
e2e_screen_shot failure-box
e2e_find_window "$pid" "Bonne année !" >/dev/null && e2e_fail "the greeting is up behind the failure box"
grep -q EMCIDeviceError "$E2E_PROGRAM_ERR" ||
    e2e_fail "the failure is not the tune's (no EMCIDeviceError): $(e2e_program_output)"
e2e_note "the program said: $(e2e_program_output)"

xdotool windowactivate --sync "$box" key Return
e2e_wait_exit "$pid" 5
e2e_expect_exit_code 1 "after the failure box was closed"
e2e_note "passed"
