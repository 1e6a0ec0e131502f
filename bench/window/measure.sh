#!/bin/bash
# SPDX-License-Identifier: MIT
# The greeting's figures under Xvfb + openbox, with the tune on a PulseAudio null sink and in
# silence (no sound output at all, so no synthesis): the program's CPU and the X server's over
# 30 s of snow, peak RSS, start to first painted frame, and start to window with and without
# the tune to open. Prints a table; a benchmark, not a test.
# usage: bench/window/measure.sh <path-to-tavro> [<path-to-time_to_first_frame>]
#
# Side by side with the yardstick (the same snow in plain C on XCB): each program in silence
# under an X server and openbox of its own, 20 s, three rounds; the CPU of each program and of
# its X server, and the ratio of their sums.
# With an old build's tavro, that one runs in each round too, for a before and after.
# usage: bench/window/measure.sh --side-by-side <path-to-tavro> [<path-to-window_yardstick>
#        [<old tavro>]]
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"

side_by_side=false
if [ "${1:-}" = --side-by-side ]; then
    side_by_side=true
    shift
fi
e2e_require_program "${1:-}"
tavro=$(realpath "$1")
if $side_by_side; then
    yardstick=$(realpath -m "${2:-$(dirname "$tavro")/../bench/window/window_yardstick}")
    old_tavro=${3:+$(realpath "$3")}
    [ -x "$yardstick" ] || e2e_fail "no window_yardstick at '$yardstick' (build it, or give its path)"
else
    first_frame_timer=$(realpath -m "${2:-$(dirname "$tavro")/../bench/window/time_to_first_frame}")
    [ -x "$first_frame_timer" ] ||
        e2e_fail "no time_to_first_frame at '$first_frame_timer' (build it, or give its path)"
fi

MEASURED_SECONDS=30
REPEATS=5
SIDE_BY_SIDE_SECONDS=20
SIDE_BY_SIDE_ROUNDS=5
# Nanoseconds on a core of every thread of a process (the scheduler's own count): the clock
# ticks of /proc/PID/stat, 10 ms each, are a tenth of what a program here spends in 20 s.
cpu_ns() {
    local task ns _ total=0
    for task in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$task" 2>/dev/null && total=$((total + ns))
    done
    echo "$total"
}
peak_rss_mb() { awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
percent_of_core() {
    awk -v ns="$1" -v ms="$2" 'BEGIN {printf "%.3f", ns / 1e6 / ms * 100}'
}

# measure_snow PROGRAM NAME SECONDS: sets PROGRAM_CPU, X_CPU (percent of one core) and PEAK_RSS
# (MB) for one run of snow in the window NAME of PROGRAM.
measure_snow() {
    e2e_start_program "$1"
    local pid=$E2E_PROGRAM_PID wid
    wid=$(e2e_wait_window "$pid" "$2" 30) || exit 1
    sleep 2
    local program_before x_before started elapsed
    program_before=$(cpu_ns "$pid")
    x_before=$(cpu_ns "$E2E_XVFB_PID")
    started=$(e2e_milliseconds)
    sleep "$3"
    elapsed=$(($(e2e_milliseconds) - started))
    PROGRAM_CPU=$(percent_of_core $(($(cpu_ns "$pid") - program_before)) "$elapsed")
    X_CPU=$(percent_of_core $(($(cpu_ns "$E2E_XVFB_PID") - x_before)) "$elapsed")
    PEAK_RSS=$(peak_rss_mb "$pid")
    e2e_close_and_expect_exit_zero "$wid" "$pid"
}

median() { printf '%s\n' "$@" | sort -n | awk '{value[NR] = $1} END {print value[int((NR + 1) / 2)]}'; }

# Sets FIRST_FRAME, the median milliseconds from the start to the first frame that shows the
# picture.
measure_first_frame() {
    local times=() folder
    folder=$(dirname "$tavro")
    for _ in $(seq "$REPEATS"); do
        times+=("$(cd "$folder" &&
            "$first_frame_timer" "$X" "$Y" "$W" "$H" "$FRAME_COLOURED" "$tavro")") ||
            e2e_fail "time_to_first_frame failed"
    done
    FIRST_FRAME=$(median "${times[@]}")
}

# measure_time_to_window PROGRAM NAME: sets TO_WINDOW, the median milliseconds from the start
# until its window NAME is up. Each window is closed afterwards (a box by Return).
measure_time_to_window() {
    local times=() started pid wid
    for _ in $(seq "$REPEATS"); do
        started=$(e2e_milliseconds)
        e2e_start_program "$1" "$(dirname "$1")"
        pid=$E2E_PROGRAM_PID
        until wid=$(e2e_find_window "$pid" "$2"); do
            e2e_require_running "$pid" "before its window \"$2\" came up"
        done
        times+=($(($(e2e_milliseconds) - started)))
        xdotool windowactivate --sync "$wid" key Return 2>/dev/null
        wmctrl -i -c "$wid" 2>/dev/null
        e2e_wait_exit "$pid" 5
    done
    TO_WINDOW=$(median "${times[@]}")
}

# Stops the X server and window manager that e2e_start_desktop started last, and whatever was
# started after them.
stop_desktop() {
    local index pid
    for ((index = ${#E2E_STARTED_PIDS[@]} - 1; index >= 0; index--)); do
        pid=${E2E_STARTED_PIDS[index]}
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        e2e_forget "$pid"
        [ "$pid" = "$E2E_XVFB_PID" ] && return
    done
}

add() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a + b}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

# One program's CPU and its X server's in a round, under a desktop of its own: sets cpu to
# (program, X server, sum).
measure_build() {
    e2e_start_desktop
    # openbox names itself on the root a moment before it takes new windows: a window mapped
    # as fast as the yardstick maps its own could be left unmanaged.
    sleep 1
    measure_snow "$1" "$2" "$SIDE_BY_SIDE_SECONDS"
    stop_desktop
    cpu=("$PROGRAM_CPU" "$X_CPU" "$(add "$PROGRAM_CPU" "$X_CPU")")
}

run_side_by_side() {
    e2e_require_tools Xvfb openbox
    e2e_without_sound
    e2e_note "load average at the start: $(cut -d" " -f1-3 /proc/loadavg)"
    local names=(tavro) builds=("$tavro")
    if [ -n "$old_tavro" ]; then
        names+=("old build")
        builds+=("$old_tavro")
    fi
    printf '\n| round | program | its X server | sum | ratio of sums to the yardstick |\n'
    printf '|---|---|---|---|---|\n'
    local round index cpu ours=() yard=() sums
    for round in $(seq "$SIDE_BY_SIDE_ROUNDS"); do
        sums=()
        for index in "${!builds[@]}"; do
            measure_build "${builds[index]}" "Bonne année !"
            sums+=("${cpu[2]}")
            ours[index]="${ours[index]:-} ${cpu[2]}"
            printf '| %d | %s %s | %s | %s | |\n' "$round" "${names[index]}" "${cpu[0]}" "${cpu[1]}" "${cpu[2]}"
        done
        measure_build "$yardstick" Yardstick
        yard+=("${cpu[2]}")
        printf '| %d | yardstick %s | %s | %s | |\n' "$round" "${cpu[0]}" "${cpu[1]}" "${cpu[2]}"
        for index in "${!builds[@]}"; do
            printf '| %d | %s | | | %s |\n' "$round" "${names[index]}" "$(ratio "${sums[index]}" "${cpu[2]}")"
        done
    done
    local mean_yard mean
    mean_yard=$(printf '%s\n' "${yard[@]}" | awk '{s += $1} END {printf "%.3f", s / NR}')
    for index in "${!builds[@]}"; do
        # shellcheck disable=SC2086 # one number a round
        mean=$(printf '%s\n' ${ours[index]} | awk '{s += $1} END {printf "%.3f", s / NR}')
        printf '| mean | %s | | %s | %s (yardstick %s) |\n' "${names[index]}" "$mean" \
            "$(ratio "$mean" "$mean_yard")" "$mean_yard"
    done
    printf '(%% of one core over %d s each, in silence, each program under its own Xvfb %s + openbox)\n' \
        "$SIDE_BY_SIDE_SECONDS" "$E2E_SCREEN_SIZE"
}

if $side_by_side; then
    run_side_by_side
    exit 0
fi

e2e_note "load average at the start: $(cut -d" " -f1-3 /proc/loadavg)"
e2e_start_desktop

# Where the client area stands and how much colour its painted frame shows.
e2e_without_sound
e2e_start_program "$tavro"
wid=$(e2e_wait_window "$E2E_PROGRAM_PID" "Bonne année !" 30) || exit 1
sleep 1
reference=$(e2e_client_shot "$wid" reference) || exit 1
e2e_client_geometry "$wid"
FRAME_COLOURED=$(($(e2e_count_coloured "$reference") * 9 / 10))
e2e_close_and_expect_exit_zero "$wid" "$E2E_PROGRAM_PID"

e2e_note "30 s of snow in silence"
measure_snow "$tavro" "Bonne année !" "$MEASURED_SECONDS"
measure_first_frame
measure_time_to_window "$tavro" "Bonne année !"
silent=("$PROGRAM_CPU" "$X_CPU" "$PEAK_RSS" "$FIRST_FRAME" "$TO_WINDOW")
# The open fails at once without the file, before any sound output is looked for.
lonely=$E2E_WORK/lonely
mkdir "$lonely"
cp "$tavro" "$lonely/"
measure_time_to_window "$lonely/$(basename "$tavro")" "Erreur de l'application"
to_box=$TO_WINDOW

e2e_start_sound_server
e2e_note "30 s of snow with the tune on a null sink"
measure_snow "$tavro" "Bonne année !" "$MEASURED_SECONDS"
measure_first_frame
measure_time_to_window "$tavro" "Bonne année !"
tune=("$PROGRAM_CPU" "$X_CPU" "$PEAK_RSS" "$FIRST_FRAME" "$TO_WINDOW")

printf '\n| figure | silent | with the tune | target |\n|---|---|---|---|\n'
printf '| program CPU over %d s, %% of one core | %s | %s | <= 2 silent; synthesis <= 3 |\n' \
    "$MEASURED_SECONDS" "${silent[0]}" "${tune[0]}"
printf '| X server CPU over the same time, %% of one core | %s | %s | low |\n' "${silent[1]}" "${tune[1]}"
printf '| peak RSS (VmHWM), MB | %s | %s | <= 60 silent, <= 80 with the tune |\n' \
    "${silent[2]}" "${tune[2]}"
printf '| start to first painted frame, ms (median of %d) | %s | %s | <= 300 |\n' \
    "$REPEATS" "${silent[3]}" "${tune[3]}"
printf '| start to the greeting window, ms (median of %d) | %s | %s | |\n' \
    "$REPEATS" "${silent[4]}" "${tune[4]}"
printf '| start to the failure box without music.mid, ms (median of %d) | %s | | |\n' \
    "$REPEATS" "$to_box"
printf '| greeting window minus failure box (the open, the window, the sound output), ms | %s | %s | open <= 150 |\n' \
    "$((silent[4] - to_box))" "$((tune[4] - to_box))"
