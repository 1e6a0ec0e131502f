#!/bin/bash
# SPDX-License-Identifier: MIT
# A sound server that takes the connection and never answers: the window still comes up at
# once, the run stays silent and says nothing, and closing ends it with exit code 0 at once.
# Then the same server answering a second late: the tune follows.
# usage: unanswering-sound-server.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"
e2e_require_tools socat

e2e_start_desktop
e2e_start_sound_server
real_server=${PULSE_SERVER#unix:}
late_socket=$E2E_WORK/late-server

# e2e_start_late_server COMMAND: a socket that takes every connection and hands it to COMMAND.
e2e_start_late_server() {
    rm -f "$late_socket"
    socat "UNIX-LISTEN:$late_socket,fork" "SYSTEM:$1" 2>>"$E2E_WORK/socat.log" &
    late_server_pid=$!
    e2e_track "$late_server_pid"
    e2e_poll 10 test -S "$late_socket" || e2e_fail "socat did not listen: $(cat "$E2E_WORK/socat.log")"
}

e2e_stop_late_server() {
    kill "$late_server_pid"
    wait "$late_server_pid" 2>/dev/null
    e2e_forget "$late_server_pid"
}

# e2e_window_at_once: starts the program against the late server; sets pid, wid, up_ms.
e2e_window_at_once() {
    local started
    started=$(e2e_milliseconds)
    PULSE_SERVER=unix:$late_socket e2e_start_program "$tavro"
    pid=$E2E_PROGRAM_PID
    wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
    up_ms=$(($(e2e_milliseconds) - started))
    e2e_note "window up after $up_ms ms ($1)"
    # Without a sound server at all it takes well under a second.
    [ "$up_ms" -lt 1500 ] || e2e_fail "the window took $up_ms ms to come up ($1)"
}

# e2e_closes_at_once: closes the window; it must be gone with exit code 0 within a second.
e2e_closes_at_once() {
    wmctrl -i -c "$wid" || e2e_fail "wmctrl could not close window $wid"
    e2e_wait_exit "$pid" 1
    e2e_expect_exit_code 0 "after closing the window ($1)"
}

e2e_start_late_server "exec sleep 3600"
e2e_window_at_once "never answers"
sleep 3
e2e_require_running "$pid" "with a sound server that never answers"
e2e_closes_at_once "never answers"
e2e_expect_quiet_stderr
e2e_stop_late_server

# A second late, then the real server's answers: the tune is heard after all. Through a relay
# no descriptors pass, so the program is to ask for none (no shared memory).
recording=$E2E_ARTIFACTS/late.wav
e2e_start_recording "$recording"
echo 'enable-shm = no' >>"$PULSE_CLIENTCONFIG"
e2e_start_late_server "sleep 1; exec socat STDIO UNIX-CONNECT\\:$real_server"
e2e_window_at_once "answers a second late"
e2e_poll 10 e2e_program_plays || e2e_fail "the tune never reached the late server"
e2e_record_more "$recording" 3
e2e_stop_recording
rms=$(e2e_rms "$recording") || exit 1
e2e_note "RMS amplitude once the late server answered: $rms"
e2e_above 0.005 "$rms" || e2e_fail "the tune is not heard once the server answers: RMS amplitude $rms"
e2e_closes_at_once "answers a second late"
e2e_expect_quiet_stderr
e2e_note "passed"
