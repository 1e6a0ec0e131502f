#!/bin/bash
# SPDX-License-Identifier: MIT
# Recordings of two builds side by side: GIFs byte for byte, videos by their decoded frames
# and samples (FFmpeg's framemd5 of every video and audio stream).
# usage: bench/record/compare.sh OLD-TAVRO-RECORD NEW-TAVRO-RECORD
set -u
old=$(realpath "$1") new=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run in a folder with the new build's tune, so both record the same sound.
cp "$(dirname "$new")/music.mid" "$work/"
cd "$work"
cases=(
    "--seed 1 a.gif" "--seed 7 --seconds 3 --fps 30 --scale 3 b.gif" "--seed 9 --seconds 4.5 --scale 1 c.gif"
    "--seed 1 --seconds 12 d.mp4" "--seed 2 --seconds 5 --fps 25 --scale 4 e.mp4"
    "--seed 3 --seconds 6 --no-music f.mp4" "--seed 4 --seconds 5 g.webm"
    "--seed 5 --seconds 3 --fps 100 --no-music h.webm" "--seed 6 i.mp4"
)
different=0
printf '%-48s %-8s %s\n' "arguments" "result" "compared"
for args in "${cases[@]}"; do
    file=${args##* }
    # shellcheck disable=SC2086
    "$old" ${args% *} "old-$file" && "$new" ${args% *} "new-$file" || {
        printf '%-48s %s\n' "$args" "FAILED TO RUN"
        different=1
        continue
    }
    if [[ $file == *.gif ]]; then
        what="bytes ($(stat -c %s "new-$file") B)"
        cmp -s "old-$file" "new-$file" && same=same || same=DIFFERENT
    else
        for side in old new; do
            ffmpeg -v error -i "$side-$file" -map 0 -f framemd5 - | grep -v '^#' >"$side.md5"
        done
        what="$(wc -l <new.md5) decoded frames (video and audio)"
        cmp -s old.md5 new.md5 && same=same || same=DIFFERENT
    fi
    [ "$same" = same ] || different=1
    printf '%-48s %-8s %s\n' "$args" "$same" "$what"
done
exit $different
