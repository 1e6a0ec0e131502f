#!/bin/bash
# SPDX-License-Identifier: MIT
# tavro-snow against its yardstick, the same seeding and steps in plain C (snow_yardstick), with
# hyperfine: on the bare black surface and on the program's window (--background picture).
# Given another build's tavro-snow, that one is timed beside them. A benchmark, not a test.
# usage: bench/snow/measure.sh <release build folder> [<other tavro-snow>] [TICKS]
set -eu
build=$(realpath "${1:?release build folder}")
other=${2:+$(realpath "$2")}
ticks=${3:-300000}
tool=$build/tools/tavro-snow/tavro-snow
yardstick=$build/bench/snow/snow_yardstick
picture=$(realpath "$(dirname "$0")/../../assets/greeting.bmp")
cd "$(dirname "$tool")" # where the program finds its tune
for mode in black picture; do
    runs=()
    if [ $mode = black ]; then
        runs+=("$yardstick 1 $ticks" "$tool --seed 1 --ticks $ticks")
        [ -z "$other" ] || runs+=("$other --seed 1 --ticks $ticks")
    else
        runs+=("$yardstick 1 $ticks $picture" "$tool --background picture --seed 1 --ticks $ticks")
        [ -z "$other" ] || runs+=("$other --background picture --seed 1 --ticks $ticks")
    fi
    hyperfine -N --warmup 2 --runs 15 "${runs[@]}"
done
