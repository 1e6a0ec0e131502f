#!/bin/bash
# SPDX-License-Identifier: MIT
# What recording costs and gives, per format, beside the stock encoders on the same pictures:
# size, wall time (speed as recorded seconds per wall second) and peak memory (/usr/bin/time),
# each the median of RUNS runs, as the machine is shared.
#   MP4   the default recording of the whole tune, against `ffmpeg` with x264 medium CRF 18
#   WebM  20 s, against `ffmpeg` with libvpx-vp9 good quality (CRF 32), its sound copied; and
#         the whole tune, to set beside its MP4
#   GIF   the default 10 s
# The stock encoders read the recorder's own exact pictures (a GIF of the same frames, which
# they must also decode: that decoding is timed apart) and copy its sound.
# An OLD build folder adds its recorder's figures, for a before and after.
# usage: bench/record/measure.sh <release build folder> [RUNS] [OLD build folder]
set -eu
build=${1:?usage: measure.sh <release build folder> [RUNS] [OLD build folder]}
runs=${2:-3}
old=${3:-}
record=$(realpath "$build/tools/tavro-record/tavro-record")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$(dirname "$record")/music.mid" "$work/"
cd "$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure LABEL SECONDS OUT COMMAND...: median wall time and peak of RUNS runs, size of OUT.
measure() {
    local label=$1 seconds=$2 out=$3
    shift 3
    : >times.txt
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %M' -o one.txt "$@" >/dev/null 2>&1
        cat one.txt >>times.txt
    done
    local wall peak
    wall=$(cut -d' ' -f1 <times.txt | median)
    peak=$(cut -d' ' -f2 <times.txt | median)
    awk -v l="$label" -v s="$seconds" -v w="$wall" -v p="$peak" -v b="$(stat -c %s "$out")" 'BEGIN {
        printf "  %-44s %7.2f MB %7.2f s %6.1fx real time  peak %4.0f MB\n", l, b / 1e6, w, s / w, p / 1024 }'
}

length=$("$record" --seed 1 full.mp4 && ffprobe -v error -show_entries format=duration -of csv=p=0 full.mp4)
echo "seed 1, $runs runs each, medians; whole tune $length s"

echo "MP4, the whole tune:"
measure "tavro-record" "$length" full.mp4 "$record" --seed 1 full.mp4
[ -z "$old" ] || measure "old tavro-record" "$length" old.mp4 "$old/tools/tavro-record/tavro-record" --seed 1 old.mp4
"$record" --seed 1 --seconds "$length" pictures.gif
measure "(decoding the pictures for ffmpeg alone)" "$length" pictures.gif \
    ffmpeg -v error -i pictures.gif -f null -
measure "ffmpeg x264 medium CRF 18, sound copied" "$length" stock.mp4 \
    ffmpeg -v error -y -i pictures.gif -i full.mp4 -map 0:v -map 1:a -c:v libx264 -preset medium \
    -crf 18 -pix_fmt yuv420p -c:a copy -movflags +faststart stock.mp4

echo "WebM, 20 s:"
measure "tavro-record" 20 part.webm "$record" --seed 1 --seconds 20 part.webm
[ -z "$old" ] || measure "old tavro-record" 20 old.webm "$old/tools/tavro-record/tavro-record" --seed 1 --seconds 20 old.webm
measure "tavro-record MP4 of the same length" 20 part.mp4 "$record" --seed 1 --seconds 20 part.mp4
measure "tavro-record, the whole tune (its MP4 above)" "$length" full.webm "$record" --seed 1 full.webm
"$record" --seed 1 --seconds 20 part.gif
measure "ffmpeg libvpx-vp9 good CRF 32, sound copied" 20 stock.webm \
    ffmpeg -v error -y -i part.gif -i part.webm -map 0:v -map 1:a -c:v libvpx-vp9 -deadline good \
    -crf 32 -b:v 0 -row-mt 1 -pix_fmt yuv420p -c:a copy stock.webm

echo "GIF, the default 10 s:"
measure "tavro-record" 10 ten.gif "$record" --seed 1 ten.gif
[ -z "$old" ] || measure "old tavro-record (FFmpeg's GIF encoder)" 10 old.gif "$old/tools/tavro-record/tavro-record" --seed 1 old.gif
