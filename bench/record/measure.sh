#!/bin/bash
# SPDX-License-Identifier: MIT
# What recording costs: the default MP4 of the whole tune (time with hyperfine, peak memory
# with /usr/bin/time -v, speed as tune seconds per wall second), then how the video part
# scales with --scale and --fps, and the other formats, on 20 s without sound.
# usage: bench/record/measure.sh <release build folder>
set -eu
build=${1:?usage: measure.sh <release build folder>}
record=$(realpath "$build/tools/tavro-record/tavro-record")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$record" --seed 1 full.mp4
length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 full.mp4)
hyperfine --runs 3 --export-json full.json "$record --seed 1 full.mp4" >/dev/null
mean=$(sed -n 's/.*"mean": *\([0-9.]*\).*/\1/p' full.json | head -1)
/usr/bin/time -v "$record" --seed 1 full.mp4 2>time.txt
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
awk -v l="$length" -v m="$mean" -v p="$peak" 'BEGIN {
    printf "default MP4, whole tune (%.1f s): %.2f s, %.1fx real time, peak %.0f MB\n", l, m, l / m, p / 1024 }'

echo "20 s without sound:"
for args in "--scale 2 --fps 50 x.mp4" "--scale 2 --fps 25 x.mp4" "--scale 2 --fps 100 x.mp4" \
    "--scale 4 --fps 50 x.mp4" "--scale 2 --fps 50 x.webm" "--scale 1 --fps 50 x.gif" \
    "--scale 2 --fps 50 x.gif"; do
    # shellcheck disable=SC2086
    /usr/bin/time -f '%e %M' -o one.txt "$record" --seed 1 --no-music --seconds 20 $args
    read -r seconds kilobytes <one.txt
    awk -v a="$args" -v s="$seconds" -v k="$kilobytes" 'BEGIN {
        printf "  %-26s %6.2f s  %5.1fx real time  peak %4.0f MB\n", a, s, 20 / s, k / 1024 }'
done
