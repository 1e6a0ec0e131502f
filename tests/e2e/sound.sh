#!/bin/bash
# The tune on a real sound server: PulseAudio with a null sink whose monitor is recorded.
# Sound comes out while the window is up and stops when it is closed.
# usage: sound.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"

e2e_start_desktop
e2e_start_sound_server
# Recording from before the start keeps the sink busy, so the tune's stream does not stall.
while_up=$E2E_ARTIFACTS/while-up.wav
e2e_start_recording "$while_up"
e2e_start_program "$tavro"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
window_up_at=$(e2e_recorded_seconds "$while_up")
e2e_poll 5 e2e_program_plays ||
    e2e_fail "no playback stream reached the sound server; the program printed: $(e2e_program_output)"
e2e_record_more "$while_up" 8
e2e_require_running "$pid" "while the tune played"
e2e_stop_recording

rms=$(e2e_rms "$while_up" "$window_up_at") || exit 1
e2e_note "RMS amplitude while the window was up (from $window_up_at s of the recording): $rms"
e2e_above 0.005 "$rms" || e2e_fail "the tune is not heard: RMS amplitude $rms (see $while_up)"

e2e_close_and_expect_exit_zero "$wid" "$pid"
after_close=$E2E_ARTIFACTS/after-close.wav
e2e_start_recording "$after_close"
e2e_record_more "$after_close" 3
e2e_stop_recording
rms=$(e2e_rms "$after_close") || exit 1
e2e_note "RMS amplitude after closing: $rms"
e2e_above 0.0001 "$rms" && e2e_fail "sound goes on after the window was closed: RMS amplitude $rms"
[ "$(e2e_program_streams)" -eq 0 ] || e2e_fail "a playback stream is left on the sound server"
e2e_note "passed"
