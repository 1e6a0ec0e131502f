# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts: a private X display with openbox, a private sound
# server, the program under test, screenshots and pixel counts. Source it from bash.
# Everything started here is recorded by its PID and stopped on exit, whatever happens.

set -u

E2E_NAME=$(basename "$0" .sh)
E2E_WORK=$(mktemp -d "/tmp/tavro-e2e-$E2E_NAME.XXXXXX")
# Screenshots and logs worth keeping go here (the work folder is removed at the end).
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$E2E_WORK/artifacts}
mkdir -p "$E2E_ARTIFACTS"
E2E_STARTED_PIDS=()
E2E_SCREEN_SIZE=1024x768

# Nothing of the caller's desktop may leak into the private one.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export HOME=$E2E_WORK/home
export XDG_RUNTIME_DIR=$E2E_WORK/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# The private session's bus, absent until a scenario starts one. With no address at all,
# libdbus would launch a bus itself by forking from the program's D-Bus thread, and under the
# address sanitizer such a child can hang in the allocator, the window never shown.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
export LC_ALL=C.UTF-8

e2e_note() { printf '%s: %s\n' "$E2E_NAME" "$*"; }

e2e_fail() {
    printf '%s: FAIL: %s\n' "$E2E_NAME" "$*" >&2
    exit 1
}

e2e_cleanup() {
    local index pid
    for ((index = ${#E2E_STARTED_PIDS[@]} - 1; index >= 0; index--)); do
        pid=${E2E_STARTED_PIDS[index]}
        kill -TERM "$pid" 2>/dev/null || continue
        e2e_poll 1 e2e_ended "$pid" || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

e2e_track() { E2E_STARTED_PIDS+=("$1"); }

# A process that has been waited for is gone; its PID may be reused and must not be killed.
e2e_forget() {
    local kept=() pid
    for pid in "${E2E_STARTED_PIDS[@]}"; do
        [ "$pid" = "$1" ] || kept+=("$pid")
    done
    E2E_STARTED_PIDS=("${kept[@]}")
}

e2e_require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            e2e_fail "'$tool' is not installed (scripts/install-deps installs it)"
    done
}

e2e_require_program() {
    [ -x "${1:-}" ] || e2e_fail "usage: $0 <path-to-tavro> ...: '${1:-}' is not an executable"
}

e2e_milliseconds() { echo $(($(date +%s%N) / 1000000)); }

# e2e_poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; fails after SECONDS.
e2e_poll() {
    local deadline=$(($(e2e_milliseconds) + $1 * 1000))
    shift
    until "$@"; do
        [ "$(e2e_milliseconds)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

e2e_display_answers() { xdpyinfo >/dev/null 2>&1; }

e2e_window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Xvfb picks a free display number itself and tells it through -displayfd, so scripts that
# run at the same time never collide.
e2e_start_display() {
    local number_file=$E2E_WORK/display-number
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_SIZE}x24" -nolisten tcp -noreset \
        3>"$number_file" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_track "$E2E_XVFB_PID"
    e2e_poll 20 test -s "$number_file" ||
        e2e_fail "Xvfb did not start: $(tail -5 "$E2E_WORK/xvfb.log")"
    DISPLAY=":$(head -1 "$number_file")"
    export DISPLAY
    e2e_poll 20 e2e_display_answers || e2e_fail "Xvfb on $DISPLAY does not answer xdpyinfo"
}

e2e_start_window_manager() {
    openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
    e2e_track $!
    e2e_poll 20 e2e_window_manager_runs ||
        e2e_fail "openbox did not take $DISPLAY: $(tail -5 "$E2E_WORK/openbox.log")"
}

e2e_start_desktop() {
    e2e_require_tools Xvfb openbox xdpyinfo xprop xwininfo xdotool wmctrl import convert
    e2e_start_display
    e2e_start_window_manager
}

e2e_pulse_client_config() {
    # Without this a client may spawn a server of its own.
    export PULSE_CLIENTCONFIG=$E2E_WORK/pulse-client.conf
    echo 'autospawn = no' >"$PULSE_CLIENTCONFIG"
}

e2e_sound_server_answers() { pactl info >/dev/null 2>&1; }

# A PulseAudio of our own whose only sink is the null sink "nullsink", at 48 kHz while the
# server's default sample specification stays at 44.1 kHz; its monitor can be recorded. It lives in this script's XDG_RUNTIME_DIR, which the program inherits.
e2e_start_sound_server() {
    e2e_require_tools pulseaudio pactl parec sox
    e2e_pulse_client_config
    local socket=$XDG_RUNTIME_DIR/pulse/native
    pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n --use-pid-file=no \
        --realtime=no --high-priority=no --log-target=stderr \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        --load="module-null-sink sink_name=nullsink rate=48000" >"$E2E_WORK/pulseaudio.log" 2>&1 &
    e2e_track $!
    export PULSE_SERVER=unix:$socket
    e2e_poll 20 e2e_sound_server_answers ||
        e2e_fail "PulseAudio did not start: $(tail -5 "$E2E_WORK/pulseaudio.log")"
}

e2e_default_sink_is_null() { pactl info 2>/dev/null | grep -q '^Default Sink: nullsink$'; }

# PipeWire with its PulseAudio server, as most desktops run it, on a private D-Bus session bus;
# its default sink is the null sink "nullsink" (48 kHz, PipeWire's rate).
e2e_start_pipewire() {
    e2e_require_tools dbus-daemon pipewire wireplumber pipewire-pulse pactl parec sox
    e2e_pulse_client_config
    unset PULSE_SERVER
    dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile \
        >"$E2E_WORK/dbus.log" 2>&1 &
    e2e_track $!
    e2e_poll 20 test -S "$XDG_RUNTIME_DIR/bus" ||
        e2e_fail "dbus-daemon did not start: $(tail -5 "$E2E_WORK/dbus.log")"
    pipewire >"$E2E_WORK/pipewire.log" 2>&1 &
    e2e_track $!
    e2e_poll 20 test -S "$XDG_RUNTIME_DIR/pipewire-0" ||
        e2e_fail "pipewire did not start: $(tail -5 "$E2E_WORK/pipewire.log")"
    wireplumber >"$E2E_WORK/wireplumber.log" 2>&1 &
    e2e_track $!
    pipewire-pulse >"$E2E_WORK/pipewire-pulse.log" 2>&1 &
    e2e_track $!
    # No client before its socket is there: a client makes the runtime's pulse folder too, and
    # pipewire-pulse fails to start when that folder appears between its look and its mkdir.
    e2e_poll 20 test -S "$XDG_RUNTIME_DIR/pulse/native" ||
        e2e_fail "pipewire-pulse did not start: $(tail -5 "$E2E_WORK/pipewire-pulse.log")"
    e2e_poll 20 e2e_sound_server_answers ||
        e2e_fail "pipewire-pulse did not start: $(tail -5 "$E2E_WORK/pipewire-pulse.log")"
    pactl load-module module-null-sink sink_name=nullsink >/dev/null ||
        e2e_fail "PipeWire refused a null sink"
    pactl set-default-sink nullsink
    e2e_poll 20 e2e_default_sink_is_null || e2e_fail "the null sink did not become the default"
}

# e2e_start_sound_server_named pulseaudio|pipewire
e2e_start_sound_server_named() {
    case "$1" in
    pulseaudio) e2e_start_sound_server ;;
    pipewire) e2e_start_pipewire ;;
    *) e2e_fail "unknown sound server '$1'" ;;
    esac
}

# No sound output anywhere: no PulseAudio or PipeWire to reach, no ALSA card (ALSA_CARD names
# one that does not exist, which also holds on a machine that has a card), no JACK server.
e2e_without_sound() {
    e2e_pulse_client_config
    export PULSE_SERVER=unix:$E2E_WORK/no-sound-server
    export ALSA_CARD=NoSuchCard
    export JACK_NO_START_SERVER=1
}

# e2e_start_program PROGRAM [FOLDER]: starts PROGRAM in FOLDER (default: its own folder);
# sets E2E_PROGRAM_PID, output goes to $E2E_PROGRAM_OUT and $E2E_PROGRAM_ERR.
e2e_start_program() {
    local program folder
    program=$(realpath "$1")
    folder=${2:-$(dirname "$program")}
    E2E_PROGRAM_OUT=$E2E_WORK/program.out
    E2E_PROGRAM_ERR=$E2E_WORK/program.err
    (cd "$folder" && exec "$program") >"$E2E_PROGRAM_OUT" 2>"$E2E_PROGRAM_ERR" &
    E2E_PROGRAM_PID=$!
    e2e_track "$E2E_PROGRAM_PID"
}

e2e_program_output() { cat "$E2E_PROGRAM_OUT" "$E2E_PROGRAM_ERR"; }

e2e_running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

e2e_ended() { ! e2e_running "$1"; }

e2e_require_running() {
    e2e_running "$1" || e2e_fail "the program ended early ($2); it printed: $(e2e_program_output)"
}

e2e_window_name() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p'
}

# Prints the id of a visible window of PID whose _NET_WM_NAME is NAME.
e2e_find_window() {
    local wid
    for wid in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        if [ "$(e2e_window_name "$wid")" = "$2" ]; then
            echo "$wid"
            return 0
        fi
    done
    return 1
}

# e2e_wait_window PID NAME SECONDS: prints the window's id once it is up.
e2e_wait_window() {
    local deadline=$(($(e2e_milliseconds) + $3 * 1000))
    until e2e_find_window "$1" "$2"; do
        e2e_running "$1" ||
            e2e_fail "the program ended before its window \"$2\" came up; it printed: $(e2e_program_output)"
        [ "$(e2e_milliseconds)" -lt "$deadline" ] ||
            e2e_fail "no window \"$2\" of PID $1 within $3 s"
        sleep 0.05
    done
}

# e2e_wait_exit PID SECONDS: waits for the program to end and sets E2E_EXIT_CODE.
e2e_wait_exit() {
    e2e_poll "$2" e2e_ended "$1" ||
        e2e_fail "the program is still running $2 s after it was asked to end"
    wait "$1"
    E2E_EXIT_CODE=$?
    e2e_forget "$1"
}

e2e_expect_exit_code() {
    [ "$E2E_EXIT_CODE" -eq "$1" ] ||
        e2e_fail "exit code $E2E_EXIT_CODE, expected $1 ($2); it printed: $(e2e_program_output)"
}

# e2e_close_and_expect_exit_zero WID PID: closes the window as its close button does.
e2e_close_and_expect_exit_zero() {
    wmctrl -i -c "$1" || e2e_fail "wmctrl could not close window $1"
    e2e_wait_exit "$2" 5
    e2e_expect_exit_code 0 "after closing the window"
}

# Sets X Y W H (absolute client area) of a window.
e2e_client_geometry() {
    local info
    info=$(xwininfo -id "$1") || e2e_fail "xwininfo cannot see window $1"
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    W=$(sed -n 's/^ *Width: *//p' <<<"$info")
    H=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# e2e_client_shot WID NAME: screenshot of the window's client area, kept as artifact NAME.png.
e2e_client_shot() {
    local X Y W H shot=$E2E_ARTIFACTS/$2.png
    e2e_client_geometry "$1"
    import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$shot" ||
        e2e_fail "screenshot $shot failed"
    echo "$shot"
}

e2e_shows_colour() {
    local shot
    shot=$(e2e_client_shot "$1" "$2") && [ "$(e2e_count_coloured "$shot")" -gt 0 ]
}

# e2e_wait_painted WID NAME SECONDS: prints the path of a screenshot of the client area (artifact
# NAME.png) taken once the window has painted something besides black and white.
e2e_wait_painted() {
    e2e_poll "$3" e2e_shows_colour "$1" "$2" || e2e_fail "window $1 painted nothing within $3 s"
    echo "$E2E_ARTIFACTS/$2.png"
}

e2e_screen_shot() {
    import -window root "$E2E_ARTIFACTS/$1.png" || e2e_fail "screenshot $1 failed"
}

# Pixel counts on an image, or on the part of it given as WxH+X+Y.
e2e_count() {
    convert "$1" ${2:+-crop "$2" +repage} "${@:3}" -precision 16 -format '%[fx:round(mean*w*h)]' info:
}
e2e_count_not_black() { e2e_count "$1" "${2:-}" -fill white +opaque black; }
e2e_count_white() { e2e_count "$1" "${2:-}" -fill black +opaque white; }
# Pixels that are neither the ground's black nor the snow's white: the picture's.
e2e_count_coloured() { echo $(($(e2e_count_not_black "$@") - $(e2e_count_white "$@"))); }

# e2e_count_new_white BEFORE AFTER [AREA]: pixels white in AFTER that were not in BEFORE.
e2e_count_new_white() {
    convert \( "$2" -fill black +opaque white \) \( "$1" -fill black +opaque white -negate \) \
        ${3:+-crop "$3" +repage} -compose multiply -composite \
        -precision 16 -format '%[fx:round(mean*w*h)]' info:
}

E2E_WAV_HEADER_BYTES=44
E2E_RECORDED_BYTES_PER_SECOND=$((44100 * 2 * 2))

e2e_file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
e2e_larger_than() { [ "$(e2e_file_size "$1")" -gt "$2" ]; }

# e2e_start_recording FILE: records the null sink's monitor into FILE (WAV, 16-bit stereo at
# 44.1 kHz) until stopped. Returns once sound data flows: a new stream on an idle null sink
# stalls for seconds.
e2e_start_recording() {
    parec -d nullsink.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=2 \
        --file-format=wav "$1" 2>>"$E2E_WORK/parec.log" &
    E2E_RECORDER_PID=$!
    e2e_track "$E2E_RECORDER_PID"
    e2e_poll 20 e2e_larger_than "$1" "$E2E_WAV_HEADER_BYTES" ||
        e2e_fail "parec records nothing: $(cat "$E2E_WORK/parec.log")"
}

# Seconds of sound in the recording so far.
e2e_recorded_seconds() {
    awk -v bytes="$(e2e_file_size "$1")" -v header="$E2E_WAV_HEADER_BYTES" \
        -v rate="$E2E_RECORDED_BYTES_PER_SECOND" 'BEGIN {printf "%.3f", (bytes - header) / rate}'
}

# e2e_record_more FILE SECONDS: waits until the recording holds SECONDS more of sound.
e2e_record_more() {
    local wanted=$(($(e2e_file_size "$1") + $2 * E2E_RECORDED_BYTES_PER_SECOND))
    e2e_poll $(($2 + 20)) e2e_larger_than "$1" "$wanted" ||
        e2e_fail "the recording $1 does not grow: $(cat "$E2E_WORK/parec.log")"
}

e2e_stop_recording() {
    kill -INT "$E2E_RECORDER_PID"
    wait "$E2E_RECORDER_PID"
    e2e_forget "$E2E_RECORDER_PID"
}

# e2e_rms WAV [SECONDS]: RMS amplitude (0 to 1) of the recording from SECONDS on.
e2e_rms() {
    local rms
    rms=$(sox "$1" -n trim "${2:-0}" stat 2>&1 | awk '/^RMS +amplitude:/ {print $3}')
    [ -n "$rms" ] || e2e_fail "no sound could be read from the recording $1: $(cat "$E2E_WORK/parec.log")"
    echo "$rms"
}

# e2e_above THRESHOLD VALUE: whether VALUE > THRESHOLD, for decimals.
e2e_above() { awk -v limit="$1" -v value="$2" 'BEGIN {exit !(value > limit)}'; }

e2e_program_streams() { pactl list short sink-inputs 2>/dev/null | wc -l; }
e2e_program_silent() { [ "$(e2e_program_streams)" -eq 0 ]; }
e2e_sink_inputs() { pactl list sink-inputs 2>/dev/null; }

# e2e_expect_stream_property TEXT: a line the playing stream's description holds.
e2e_expect_stream_property() {
    local streams
    streams=$(e2e_sink_inputs)
    grep -qF -- "$1" <<<"$streams" || e2e_fail "the stream lacks '$1': $streams"
}

# e2e_write_short_tune FOLDER: FOLDER/music.mid, one piano C of a second (192 ticks at 96 a
# quarter and 120 quarters a minute).
e2e_write_short_tune() {
    mkdir -p "$1"
    printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\20\0\300\0\0\220\74\144\201\100\200\74\100\0\377\57\0' \
        >"$1/music.mid"
}

# e2e_start_released_tune PROGRAM: starts it on the short tune and returns once the tune has
# ended and its stream is gone; sets E2E_PROGRAM_PID and E2E_WID.
e2e_start_released_tune() {
    e2e_write_short_tune "$E2E_WORK/short"
    e2e_start_program "$1" "$E2E_WORK/short"
    E2E_WID=$(e2e_wait_window "$E2E_PROGRAM_PID" "Bonne année !" 30) || exit 1
    e2e_poll 10 e2e_program_plays || e2e_fail "the short tune never reached the sound server"
    e2e_poll 15 e2e_program_silent || e2e_fail "the stream stays open after the tune has ended"
    e2e_require_running "$E2E_PROGRAM_PID" "after the short tune ended"
}

e2e_expect_quiet_stderr() {
    [ ! -s "$E2E_PROGRAM_ERR" ] || e2e_fail "the program wrote to stderr: $(head -c 2000 "$E2E_PROGRAM_ERR")"
}

# Resident memory (kB) of a process.
e2e_rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
e2e_program_plays() { [ "$(e2e_program_streams)" -gt 0 ]; }
