#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs two tavro-snow builds on the same arguments and prints a table: their exit codes and
# whether the surface and the flakes they write are the same bytes.
# usage: bench/snow/same-output.sh <old tavro-snow> <new tavro-snow>
set -u
old=$(realpath "$1")
new=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$new")" # where the program finds its tune
"$old" --no-snow --background picture --out "$work/picture.png"
echo "| arguments | exit old / new | --out | --flakes |"
echo "|---|---|---|---|"
while read -r args; do
    # shellcheck disable=SC2086
    "$old" $args --out "$work/old.ppm" --flakes "$work/old.txt" 2>/dev/null
    a=$?
    # shellcheck disable=SC2086
    "$new" $args --out "$work/new.ppm" --flakes "$work/new.txt" 2>/dev/null
    b=$?
    same() { cmp -s "$1" "$2" && echo same || echo DIFFERENT; }
    echo "| \`${args//$work/DIR}\` | $a / $b | $(same "$work/old.ppm" "$work/new.ppm") |" \
         "$(same "$work/old.txt" "$work/new.txt") |"
done <<ARGS
--background picture --seed 1
--background picture --seed 1 --ticks 100
--background picture --seed 7 --ticks 1000
--background picture --seed 4294967295 --ticks 5000
--background picture --seed 0 --ticks 30000
--background picture --no-snow
--background picture --no-snow --seed 3 --ticks 50
--seed 1 --ticks 500
--seed 2 --ticks 20000
--seed 1 --ticks 2000000
--seed 5 --ticks 200 --size 64x48 --outer 64x48
--seed 6 --ticks 300 --size 300x200
--seed 8 --ticks 300 --outer 800x600
--no-snow --size 10x10
--seed 9 --ticks 2000 --background $work/picture.png
--seed 10 --ticks 100 --size 700x500 --background $work/picture.png
--seed 11 --ticks 1000 --background black --size 585x441 --outer 593x468
ARGS
