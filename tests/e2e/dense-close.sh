#!/bin/bash
# SPDX-License-Identifier: MIT
# A valid but hostile music.mid, 16 MB of note-ons all at the first tick, which takes the
# synthesiser more than a minute to play: closing the window, or SIGTERM, still ends the
# program at once, and nothing is printed. The file is made here, not kept.
# usage: dense-close.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"
e2e_require_tools perl

e2e_start_desktop
e2e_start_sound_server

folder=$E2E_WORK/dense
mkdir -p "$folder"
# One track: a note-on, then note-ons by running status, each 0 ticks after the last.
perl -e '
    my $count = int(((16 << 20) - 64) / 3);
    my $events = "\x00\x90\x3C\x64" . ("\x00\x3C\x64" x $count) . "\x60\xFF\x2F\x00";
    print "MThd", pack("Nnnn", 6, 0, 1, 96), "MTrk", pack("N", length $events), $events;
' >"$folder/music.mid"
e2e_note "music.mid: $(e2e_file_size "$folder/music.mid") bytes"

# e2e_timed_end HOW: starts the program on the dense tune, lets the render go for a second
# and a half, ends the program by HOW (close or term) and sets TOOK_MS to how long it took.
e2e_timed_end() {
    local pid wid asked
    e2e_start_program "$tavro" "$folder"
    pid=$E2E_PROGRAM_PID
    wid=$(e2e_wait_window "$pid" "Bonne année !" 60) || exit 1
    e2e_poll 10 e2e_program_plays || e2e_fail "the dense tune never reached the sound server"
    sleep 1.5
    asked=$(e2e_milliseconds)
    case "$1" in
    close) wmctrl -i -c "$wid" || e2e_fail "wmctrl could not close window $wid" ;;
    term) kill -TERM "$pid" ;;
    esac
    # Far beyond the target of half a second, far below the minute the render would take.
    e2e_wait_exit "$pid" 3
    e2e_expect_exit_code 0 "after $1"
    TOOK_MS=$(($(e2e_milliseconds) - asked))
}

for how in close term; do
    e2e_timed_end "$how"
    e2e_note "$how: the program ended $TOOK_MS ms after it was asked"
    e2e_expect_quiet_stderr
    e2e_program_silent || e2e_fail "a playback stream is left after $how"
done
e2e_note "passed"
