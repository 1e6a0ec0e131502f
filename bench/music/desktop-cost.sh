#!/bin/bash
# SPDX-License-Identifier: MIT
# What the tune costs as a user pays for it: CPU of the program, the X server and the sound
# server together (percent of one core), while the bundled tune plays and after a short
# tune has ended and released its stream; the program's resident memory in both states and
# its peak. Beside it, the stock command-line player on the same file, SoundFont and sink,
# with the same 100 ms periods and its effects as they come, with the sound server.
# Target: what playing adds (playing minus after the end) at most 0.8 times what the stock
# player and the sound server cost together.
# usage: bench/music/desktop-cost.sh BUILD_DIR [pulseaudio|pipewire] [SECONDS] [ROUNDS]
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"

build=${1:?build folder}
server=${2:-pulseaudio}
seconds=${3:-30}
rounds=${4:-3}
tavro=$build/src/tavro
e2e_require_program "$tavro"
e2e_require_tools fluidsynth
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2

e2e_start_desktop
e2e_start_sound_server_named "$server"
# The sound server's processes, by name, as started for this run.
case "$server" in
pulseaudio) server_names="pulseaudio" ;;
pipewire) server_names="pipewire wireplumber pipewire-pulse" ;;
esac

# Nanoseconds on a core used so far by every thread of the given processes (the scheduler's own
# count: the 10 ms clock ticks of /proc/PID/stat are a twentieth of what a process spends here).
ns_of() {
    local pid task ns _ total=0
    for pid in "$@"; do
        for task in /proc/"$pid"/task/*/schedstat; do
            read -r ns _ <"$task" 2>/dev/null && total=$((total + ns))
        done
    done
    echo "$total"
}

# watched_pids PID [with-x]: the process, the sound server's and, if asked, the X server.
watched_pids() {
    local name
    echo "$1"
    [ "${2:-}" = with-x ] && echo "$E2E_XVFB_PID"
    for name in $server_names; do
        pgrep -x -u "$(id -u)" "$name" | while read -r candidate; do
            # Only the servers of this run: their runtime folder is ours.
            tr '\0' '\n' 2>/dev/null <"/proc/$candidate/environ" |
                grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$candidate"
        done
    done
}

# measure LABEL PID [with-x]: CPU over the next $seconds seconds; the total, in percent of a
# core, is left in $measured.
measure() {
    local pids
    read -r -a pids <<<"$(watched_pids "$2" "${3:-}" | tr '\n' ' ')"
    local each=() pid index total=0 parts="" began elapsed
    for pid in "${pids[@]}"; do each+=("$(ns_of "$pid")"); done
    began=$(e2e_milliseconds)
    sleep "$seconds"
    elapsed=$(($(e2e_milliseconds) - began))
    for index in "${!pids[@]}"; do
        pid=${pids[index]}
        each[index]=$(($(ns_of "$pid") - each[index]))
        total=$((total + each[index]))
        parts="$parts $(cat "/proc/$pid/comm") $(awk -v n="${each[index]}" -v ms="$elapsed" 'BEGIN {printf "%.3f", n / 1e4 / ms}')"
    done
    measured=$(awk -v n="$total" -v ms="$elapsed" 'BEGIN {printf "%.3f", n / 1e4 / ms}')
    printf "%-26s %6.3f %% of a core (%s), program RSS %d kB\n" "$1" "$measured" "$parts" "$(e2e_rss_kb "$2")"
}

# playing_cost: the bundled tune, from its fifth second; leaves the figure in $measured.
playing_cost() {
    e2e_start_program "$tavro"
    pid=$E2E_PROGRAM_PID
    wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
    e2e_poll 10 e2e_program_plays || e2e_fail "no stream"
    sleep 5
    measure "playing ($server)" "$pid" with-x
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    e2e_close_and_expect_exit_zero "$wid" "$pid"
}

# after_end_cost: a one-second tune that has ended and released its stream.
after_end_cost() {
    e2e_start_released_tune "$tavro"
    pid=$E2E_PROGRAM_PID
    wid=$E2E_WID
    sleep 2
    measure "after the end ($server)" "$pid" with-x
    peak_after=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    e2e_close_and_expect_exit_zero "$wid" "$pid"
}

# stock_cost: the stock player on the same tune, from its fifth second.
stock_cost() {
    local stock
    fluidsynth -a pulseaudio -r 48000 -z 4800 -c 2 -g 0.55 -n -i -q "$soundfont" \
        "$(dirname "$tavro")/music.mid" >"$E2E_WORK/fluidsynth.log" 2>&1 &
    stock=$!
    e2e_track "$stock"
    e2e_poll 10 e2e_program_plays ||
        e2e_fail "the stock player has no stream: $(cat "$E2E_WORK/fluidsynth.log")"
    sleep 5
    measure "stock player ($server)" "$stock"
    kill "$stock"
    wait "$stock" 2>/dev/null
    e2e_forget "$stock"
    e2e_poll 10 e2e_program_silent || e2e_fail "the stock player's stream stays"
}

# Rounds that alternate the three, so that a busy moment of the machine falls on all of them.
ratios=()
for ((round = 1; round <= rounds; round++)); do
    playing_cost
    playing=$measured
    after_end_cost
    after=$measured
    stock_cost
    ratio=$(awk -v p="$playing" -v a="$after" -v s="$measured" 'BEGIN {printf "%.2f", (p - a) / s}')
    ratios+=("$ratio")
    echo "round $round: playing adds $(awk -v p="$playing" -v a="$after" 'BEGIN {printf "%.2f", p - a}') % of a core;" \
        "the stock player and the sound server $measured %: ${ratio}x"
done
echo "peak RSS: $peak kB playing the bundled tune, $peak_after kB for the short one"
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{r[NR] = $1} END {print r[int((NR + 1) / 2)]}')
echo "median: ${median}x the stock player (target at most 0.75x)"
