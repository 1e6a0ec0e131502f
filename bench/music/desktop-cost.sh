#!/bin/bash
# SPDX-License-Identifier: MIT
# What the tune costs as a user pays for it: CPU of the program, the X server and the sound
# server together (percent of one core), while the bundled tune plays and after a short
# tune has ended and released its stream; the program's resident memory in both states and
# its peak. Target: playing at most 3 points above the state after the end.
# usage: bench/music/desktop-cost.sh BUILD_DIR [pulseaudio|pipewire] [SECONDS]
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"

build=${1:?build folder}
server=${2:-pulseaudio}
seconds=${3:-30}
tavro=$build/src/tavro
e2e_require_program "$tavro"

e2e_start_desktop
e2e_start_sound_server_named "$server"
# The sound server's processes, by name, as started for this run.
case "$server" in
pulseaudio) server_names="pulseaudio" ;;
pipewire) server_names="pipewire wireplumber pipewire-pulse" ;;
esac

# Clock ticks used so far by the given processes.
ticks_of() {
    local pid total=0
    for pid in "$@"; do
        total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
    done
    echo "$total"
}

watched_pids() {
    local name
    echo "$1" "$E2E_XVFB_PID"
    for name in $server_names; do
        pgrep -x -u "$(id -u)" "$name" | while read -r candidate; do
            # Only the servers of this run: their runtime folder is ours.
            tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null |
                grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$candidate"
        done
    done
}

# measure LABEL PID: CPU over the next $seconds seconds.
measure() {
    local pids hz
    hz=$(getconf CLK_TCK)
    read -r -a pids <<<"$(watched_pids "$2" | tr '\n' ' ')"
    local each=() pid index total=0 parts=""
    for pid in "${pids[@]}"; do each+=("$(ticks_of "$pid")"); done
    sleep "$seconds"
    for index in "${!pids[@]}"; do
        pid=${pids[index]}
        each[index]=$(($(ticks_of "$pid") - each[index]))
        total=$((total + each[index]))
        parts="$parts $(cat "/proc/$pid/comm") $(awk -v t="${each[index]}" -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}')"
    done
    awk -v t="$total" -v hz="$hz" -v s="$seconds" -v label="$1" -v rss="$(e2e_rss_kb "$2")" -v parts="$parts" \
        'BEGIN {printf "%-26s %5.2f %% of a core (%s), program RSS %d kB\n", label, 100 * t / hz / s, parts, rss}'
}

# While playing: the bundled tune, from its fifth second.
e2e_start_program "$tavro"
pid=$E2E_PROGRAM_PID
wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
e2e_poll 10 e2e_program_plays || e2e_fail "no stream"
sleep 5
measure "playing ($server)" "$pid"
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
e2e_close_and_expect_exit_zero "$wid" "$pid"

# After the end: a one-second tune that has ended and released its stream.
e2e_start_released_tune "$tavro"
pid=$E2E_PROGRAM_PID
wid=$E2E_WID
sleep 2
measure "after the end ($server)" "$pid"
peak_after=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
e2e_close_and_expect_exit_zero "$wid" "$pid"
echo "peak RSS: $peak kB playing the bundled tune, $peak_after kB for the short one"
