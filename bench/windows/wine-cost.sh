#!/bin/bash
# SPDX-License-Identifier: MIT
# What tavro.exe costs under Wine beside the Linux build on the same Xvfb and openbox, both
# silent (Wine has no MIDI device here, the Linux build is given no sound server): the time
# from start to the window on the screen, Wine's with its prefix made beforehand and its
# server not running, as a user's first start of the day finds it; then the CPU of the program,
# the X server and, for Wine, its other processes (its server, its desktop, its services), in
# percent of one core, while the snow falls, from the fifth second on, with the program's own
# part beside it. The ratio is Wine's total to Linux's.
# usage: bench/windows/wine-cost.sh WINDOWS_BUILD DEV_BUILD [SECONDS] [ROUNDS]
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"

exe=$(realpath "${1:?windows build folder}/src/tavro.exe")
tavro=$(realpath "${2:?dev build folder}/src/tavro")
seconds=${3:-20}
rounds=${4:-3}
e2e_require_program "$tavro"
[ -f "$exe" ] || e2e_fail "no $exe: make windows builds it"
export WINEPREFIX=$E2E_WORK/prefix WINEDEBUG=-all
"$(dirname "$0")/../../tests/windows/make-prefix.sh" "$WINEPREFIX" >/dev/null 2>&1 ||
    e2e_fail "no Wine prefix could be made"
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; e2e_cleanup' EXIT

e2e_start_desktop
e2e_without_sound
hz=$(getconf CLK_TCK)
ticks_of() {
    local pid total=0
    for pid in "$@"; do
        total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}

# Clock ticks over the measured seconds, in percent of a core.
percent() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}'; }

# Wine's processes of this prefix besides the program: its server, its desktop, its services.
wine_helpers() {
    local candidate
    for candidate in $(pgrep -u "$(id -u)"); do
        [ "$candidate" = "$1" ] || [ "$(cat "/proc/$candidate/comm" 2>/dev/null)" = pgrep ] && continue
        tr '\0' '\n' 2>/dev/null <"/proc/$candidate/environ" |
            grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$candidate"
    done
}

# run LABEL COMMAND...: starts it from the build folder, reports the time to its window and
# its CPU; leaves the CPU in $measured.
run() {
    local label=$1 start pids before after wineserver=""
    shift
    start=$(e2e_milliseconds)
    (cd "$(dirname "$exe")" && exec "$@") >/dev/null 2>&1 &
    local pid=$!
    e2e_track "$pid"
    e2e_wait_window "$pid" "Bonne année !" 30 >/dev/null || exit 1
    local shown=$(($(e2e_milliseconds) - start))
    sleep 5
    [ "$label" = wine ] && wineserver=$(wine_helpers "$pid" | tr "\n" " ")
    pids=("$pid" "$E2E_XVFB_PID" $wineserver)
    before=$(ticks_of "${pids[@]}")
    local own_before=$(ticks_of "$pid")
    sleep "$seconds"
    after=$(ticks_of "${pids[@]}")
    local own=$(($(ticks_of "$pid") - own_before))
    measured=$(percent $((after - before)))
    printf "%-6s window after %5d ms, CPU %6.2f %% of a core (program %s, X server%s)\n" \
        "$label" "$shown" "$measured" "$(percent "$own")" "${wineserver:+, the other Wine processes}"
    kill -TERM "$pid"
    e2e_wait_exit "$pid" 10
    [ "$label" = wine ] && { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
}

for ((round = 1; round <= rounds; round++)); do
    run linux "$tavro"
    linux=$measured
    run wine /usr/lib/wine/wine64 "$exe"
    awk -v w="$measured" -v l="$linux" 'BEGIN {printf "round '"$round"': Wine / Linux CPU = %.2f\n", w / l}'
done
