#!/bin/bash
# SPDX-License-Identifier: MIT
# No sound output anywhere: the greeting still comes up, says nothing about sound, writes no
# file where it was started, and ends with exit code 0 when closed.
# usage: silent.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"

e2e_start_desktop
e2e_without_sound
# Started from an empty folder: the tune is found beside the program.
started_in=$E2E_WORK/started-in
mkdir "$started_in"
e2e_start_program "$tavro" "$started_in"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
# Long enough for every audio driver to have been tried.
sleep 3
e2e_require_running "$pid" "with no sound output"
e2e_close_and_expect_exit_zero "$wid" "$pid"

said=$(e2e_program_output)
if grep -Eiq 'fluid|pulse|alsa|jack|pipewire|audio|sound|sonore|synth|midi|\bson\b|\bsdl|\boss\b' <<<"$said"; then
    e2e_fail "the program spoke of sound: $said"
fi
written=$(ls -A "$started_in")
[ -z "$written" ] || e2e_fail "the program wrote into the folder it was started in: $written"
e2e_note "passed"
