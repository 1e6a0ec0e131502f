#!/bin/bash
# SPDX-License-Identifier: MIT
# The tune on a real sound server, PulseAudio or PipeWire, with a null sink whose monitor is
# recorded. Sound comes out while the window is up, on a stream named for the greeting at the
# sink's rate; a tune that has ended releases its stream; closing stops the sound; nothing
# is printed on stderr.
# usage: sound.sh <path-to-tavro> [pulseaudio|pipewire]
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
server=${2:-pulseaudio}
e2e_require_program "$tavro"

e2e_start_desktop
e2e_start_sound_server_named "$server"
e2e_note "sound server: $(pactl info | grep -E '^Server Name')"

# The bundled tune, from the program's own folder.
# Recording from before the start keeps the sink busy, so the tune's stream does not stall.
while_up=$E2E_ARTIFACTS/while-up.wav
e2e_start_recording "$while_up"
e2e_start_program "$tavro"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
window_up_at=$(e2e_recorded_seconds "$while_up")
e2e_poll 5 e2e_program_plays ||
    e2e_fail "no playback stream reached the sound server; the program printed: $(e2e_program_output)"
e2e_sink_inputs >"$E2E_ARTIFACTS/sink-inputs.txt"
for property in 'application.name = "TAVRO pour WINDOWS 95/NT !"' 'application.icon_name = "tavro"' \
    'media.role = "music"' 'media.name = "music.mid"' 'Sample Specification: float32le 2ch 48000Hz'; do
    e2e_expect_stream_property "$property"
done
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
e2e_program_silent || e2e_fail "a playback stream is left on the sound server"
e2e_expect_quiet_stderr

# A tune of one second: once it and its tail have ended, the stream goes while the window stays.
e2e_start_released_tune "$tavro"
pid=$E2E_PROGRAM_PID
wid=$E2E_WID
e2e_note "after the end: stream released, program at $(e2e_rss_kb "$pid") kB"
e2e_close_and_expect_exit_zero "$wid" "$pid"
e2e_expect_quiet_stderr
e2e_note "passed"
