#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs tavro-record as a user would, one group of cases per call:
#   formats  what ffprobe sees in each format: streams, size, rate, duration, fast start
#   frames   decoded frames against tavro-snow's surface at the matching step
#   sound    the sound is the tune as the offline render sounds it, its start in a shorter
#            recording; none with --no-music
#   outputs  usage errors, unwritable places, full disks and interrupts leave no file; the
#            file grows while the frames are made, and a full disk stops the run at once;
#            pipes and FIFOs are written straight through; a killed run's leftover is named
#            after its output and removed by the next
# usage: tavro-record-cli.sh GROUP TAVRO-RECORD TAVRO-SNOW TUNE-MATCH SHORT-TUNE.mid
set -u
group=$1 record=$2 snow=$3 match=$4 short_tune=$5
work=$(mktemp -d)
trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../../lib/cli.sh
source "$(dirname "$0")/../../lib/cli.sh"
# shellcheck source=../../lib/outputs.sh
source "$(dirname "$0")/../../lib/outputs.sh"

# A folder whose music.mid is the one-second tune: the current directory is looked in first.
mkdir "$work/short"
cp "$short_tune" "$work/short/music.mid"

# run EXPECTED-EXIT WHAT ARGS...: runs the recorder in the short tune's folder.
run() {
    local want=$1 what=$2
    shift 2
    (cd "$work/short" && "$record" "$@") >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$want" ] || fail "$what: exit $got, wanted $want ($(head -c 300 "$work/err"))"
    [ "$want" -ne 0 ] || [ ! -s "$work/err" ] || fail "$what: printed $(head -c 300 "$work/err")"
}

probe() { # FILE ENTRIES: one "key=value" a line, streams in order
    ffprobe -v error -show_entries "$2" -of default=noprint_wrappers=1 "$1"
}

# psnr A B: the average PSNR of two pictures of one size, in dB.
psnr() {
    ffmpeg -hide_banner -nostats -i "$1" -i "$2" \
        -lavfi '[0]format=rgb24[a];[1]format=rgb24[b];[a][b]psnr' -f null - 2>&1 |
        sed -n 's/.*average:\([0-9.inf]*\).*/\1/p'
}

# frame FILE N SCALE-FILTER OUT: decodes frame N, brought back to the surface's size.
frame() {
    ffmpeg -v error -y -i "$1" -vf "select=eq(n\\,$2),$3" -frames:v 1 -pix_fmt rgb24 "$4"
}

# surface SEED TICKS OUT [ARGS...]: what tavro-snow makes of the painted window after TICKS
# steps (with ARGS, such as a --message, beside).
surface() {
    "$snow" --background picture --seed "$1" --ticks "$2" --out "$3" "${@:4}" ||
        fail "tavro-snow --seed $1 --ticks $2 ${*:4} failed"
}

formats() {
    # FILE, arguments, then what ffprobe must show.
    local cases=(
        "default.mp4|--seed 3|codec_name=h264 width=1170 height=882 pix_fmt=yuv420p r_frame_rate=50/1 codec_name=aac sample_rate=48000 channels=2|3.0"
        "quiet.mp4|--seed 3 --no-music --seconds 1.5 --fps 25 --scale 4|codec_name=h264 width=2340 height=1764 pix_fmt=yuv420p r_frame_rate=25/1|1.5"
        "default.webm|--seed 3 --seconds 2|codec_name=vp9 width=1170 height=882 pix_fmt=yuv420p r_frame_rate=50/1 codec_name=opus sample_rate=48000 channels=2|2.0"
        "quiet.webm|--seed 3 --no-music --seconds 1|codec_name=vp9 width=1170 height=882|1.0"
        "small.gif|--seed 3 --seconds 2 --scale 1|codec_name=gif width=585 height=441 r_frame_rate=50/1|2.0"
        "slow.gif|--seed 3 --seconds 2 --fps 20 --scale 3|codec_name=gif width=1755 height=1323 r_frame_rate=20/1|2.0"
    )
    local entry file args want seconds
    for entry in "${cases[@]}"; do
        IFS='|' read -r file args want seconds <<<"$entry"
        # shellcheck disable=SC2086
        run 0 "$file" $args "$work/$file"
        local seen
        seen=$(probe "$work/$file" stream=codec_name,width,height,pix_fmt,r_frame_rate,sample_rate,channels |
            grep -vE '=(N/A|unknown|0/0)$' | grep -E "^($(tr ' ' '\n' <<<"$want" | cut -d= -f1 | sort -u | paste -sd'|'))=" | paste -sd' ')
        [ "$seen" = "$want" ] || fail "$file: ffprobe shows '$seen', wanted '$want'"
        local duration
        duration=$(probe "$work/$file" format=duration | cut -d= -f2)
        awk -v d="$duration" -v s="$seconds" 'BEGIN { exit !(d >= s - 0.03 && d <= s + 0.03) }' ||
            fail "$file: lasts $duration s, wanted $seconds"
    done
    # The default length is the tune's (here one second) and 2 s; a GIF's is 10 s.
    local frames
    frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
        -of csv=p=0 "$work/default.mp4")
    [ "$frames" = 150 ] || fail "default.mp4 has $frames frames, wanted 150 (3 s at 50 a second)"
    run 0 "a GIF of the default length" --seed 3 --scale 1 --fps 10 "$work/ten.gif"
    frames=$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$work/ten.gif")
    [ "$frames" = 100 ] || fail "ten.gif has $frames frames, wanted 100 (10 s at 10 a second)"
    # Fast start: the index comes before the media data.
    local moov mdat
    moov=$(grep -obUa moov "$work/default.mp4" | head -1 | cut -d: -f1)
    mdat=$(grep -obUa mdat "$work/default.mp4" | head -1 | cut -d: -f1)
    [ -n "$moov" ] && [ -n "$mdat" ] && [ "$moov" -lt "$mdat" ] ||
        fail "default.mp4 has its index (at ${moov:-none}) after its data (at ${mdat:-none})"
}

frames() {
    # A GIF holds the surface exactly: frame k after round(k * 100 / fps) steps, at scale 1
    # and, taking one pixel of each block, at scale 2.
    run 0 "GIF at 50 a second" --seed 11 --seconds 1 --scale 1 "$work/a.gif"
    run 0 "GIF at 30 a second, scale 2" --seed 11 --seconds 1 --fps 30 --scale 2 "$work/b.gif"
    local entry file n scale ticks
    for entry in "a.gif 0 null 0" "a.gif 37 null 74" "b.gif 20 scale=585:441:flags=neighbor 67"; do
        read -r file n scale ticks <<<"$entry"
        frame "$work/$file" "$n" "$scale" "$work/got.ppm"
        surface 11 "$ticks" "$work/want.ppm"
        cmp -s "$work/got.ppm" "$work/want.ppm" ||
            fail "$file frame $n is not tavro-snow's surface after $ticks steps"
    done
    # With a message in the sky, as tavro-snow writes it: the GIF's palette needs no colour
    # more, so its frames are still the surface exactly.
    local message=$'Bonne ann\303\251e\n\303\200 tous !'
    run 0 "GIF with a message" --seed 12 --seconds 1 --scale 1 --message "$message" "$work/m.gif"
    for entry in "0 0" "49 98"; do
        read -r n ticks <<<"$entry"
        frame "$work/m.gif" "$n" null "$work/got.ppm"
        surface 12 "$ticks" "$work/want.ppm" --message "$message"
        cmp -s "$work/got.ppm" "$work/want.ppm" ||
            fail "m.gif frame $n is not tavro-snow's surface with the message after $ticks steps"
    done
    # A video keeps it within what the codec loses: 40 dB at least once halved, while the
    # surface two steps off is well below (the test can tell them apart).
    run 0 "MP4" --seed 11 --seconds 1.2 --no-music "$work/v.mp4"
    # The WebM copies what stood still from the frame before: eight seconds show that nothing
    # stale builds up.
    run 0 "WebM" --seed 11 --seconds 8.2 --no-music "$work/v.webm"
    run 0 "MP4 at 30 a second" --seed 11 --seconds 1.2 --fps 30 --no-music "$work/w.mp4"
    run 0 "MP4 with a message" --seed 11 --seconds 1.2 --no-music --message "$message" \
        "$work/m.mp4"
    for entry in "v.mp4 55 110" "v.webm 55 110" "v.webm 400 800" "w.mp4 31 103" "m.mp4 55 110 --message"; do
        read -r file n ticks with <<<"$entry"
        frame "$work/$file" "$n" scale=585:441:flags=area "$work/got.png"
        surface 11 "$ticks" "$work/want.png" ${with:+"$with" "$message"}
        surface 11 $((ticks + 2)) "$work/other.png" ${with:+"$with" "$message"}
        local near far
        near=$(psnr "$work/got.png" "$work/want.png")
        far=$(psnr "$work/got.png" "$work/other.png")
        awk -v p="$near" 'BEGIN { exit !(p >= 40) }' ||
            fail "$file frame $n: PSNR $near dB against the surface after $ticks steps"
        awk -v p="$far" -v q="$near" 'BEGIN { exit !(p < 35 && p < q) }' ||
            fail "$file frame $n: PSNR $far dB two steps off, too close to $near dB"
    done
}

sound() {
    local file
    for file in tune.mp4 tune.webm; do
        run 0 "$file" --seed 5 "$work/$file"
        ffmpeg -v error -y -i "$work/$file" -map 0:a -f f32le -ar 48000 -ac 2 "$work/decoded.f32" ||
            fail "$file: no sound to decode"
        "$match" "$work/short/music.mid" "$work/decoded.f32" >"$work/match" ||
            fail "$file: the sound is not the tune: $(cat "$work/match")"
        # The comparison tells tunes apart: the bundled tune does not match this recording.
        "$match" "$(dirname "$record")/music.mid" "$work/decoded.f32" >"$work/match" &&
            fail "$file: the bundled tune matched the short one: $(cat "$work/match")"
        # A recording shorter than the tune holds its start, up to the recording's end.
        run 0 "$file, shorter than the tune" --seed 5 --seconds 0.6 "$work/part-$file"
        ffmpeg -v error -y -i "$work/part-$file" -map 0:a -f f32le -ar 48000 -ac 2 \
            "$work/decoded.f32" || fail "part-$file: no sound to decode"
        "$match" "$work/short/music.mid" "$work/decoded.f32" >"$work/match" ||
            fail "part-$file: the sound is not the tune's start: $(cat "$work/match")"
        run 0 "$file without music" --seed 5 --no-music "$work/quiet-$file"
        [ -z "$(probe "$work/quiet-$file" stream=codec_type | grep audio)" ] ||
            fail "$file: --no-music still has a sound stream"
    done
}

outputs() {
    # Usage errors: exit 2, the fault and the usage line, no file.
    local args
    for args in "" "a.mp4 b.mp4" "x.avi" "x" "x.mp4.part" "--bogus x.mp4" "--scale 3 x.mp4" \
        "--scale 0 x.gif" "--scale 9 x.gif" "--fps 0 x.mp4" "--fps 101 x.mp4" "--fps 60 x.gif" \
        "--seconds 0 x.mp4" "--seconds -1 x.mp4" "--seconds nan x.mp4" "--seconds 1e9 x.mp4" \
        "--seed -1 x.mp4" "--seed x.mp4"; do
        # shellcheck disable=SC2086
        run 2 "usage '$args'" $args
        grep -q '^usage: tavro-record ' "$work/err" || fail "no usage line for '$args'"
        [ "$(wc -l <"$work/err")" -eq 2 ] || fail "'$args' printed more than the fault and usage"
        only_files "$work/short" music.mid || fail "'$args' made a file: $(ls -A "$work/short")"
    done
    # A message that cannot be written: exit 2, the reason and the usage, no file.
    run 2 "a message of three lines" --message $'a\nb\nc' --seconds 0.2 x.gif
    grep -qx 'tavro-record: the message has 3 lines; the sky holds one or two' "$work/err" ||
        fail "a message of three lines: $(head -1 "$work/err")"
    run 2 "a message the font lacks" --message $'\342\230\203' --seconds 0.2 x.gif
    grep -q 'has no U+2603' "$work/err" || fail "a message the font lacks: $(head -1 "$work/err")"
    only_files "$work/short" music.mid || fail "a bad message made a file: $(ls -A "$work/short")"
    # --help and -h: the usage on standard output; --version: the version; both exit 0.
    for args in "--help" "-h" "--seconds 1 -h x.gif" "--version"; do
        # shellcheck disable=SC2086
        run 0 "'$args'" $args
        grep -qE '^(usage: tavro-record |tavro-record [0-9]+\.[0-9]+\.[0-9]+$)' "$work/out" ||
            fail "'$args' printed $(head -c 200 "$work/out")"
        only_files "$work/short" music.mid || fail "'$args' made a file: $(ls -A "$work/short")"
    done
    # "--" ends the options: a name may start with a dash.
    run 0 "an OUT after --" --seconds 0.2 --scale 1 -- -dash.gif
    [ "$(head -c 3 "$work/short/-dash.gif")" = GIF ] || fail "-- then -dash.gif: no GIF written"
    rm -f "$work/short/-dash.gif"

    # No output is the tune the run finds, through a link or another name for it: exit 1,
    # the tune as it was, nothing left (a GIF too, though it plays no sound).
    cp "$work/short/music.mid" "$work/tune.orig"
    ln -s music.mid "$work/short/tune.gif"
    ln -s music.mid "$work/short/tune.mp4"
    ln "$work/short/music.mid" "$work/short/hard.webm"
    local out
    for out in tune.gif tune.mp4 hard.webm; do
        run 1 "$out, which is the tune" --seconds 1 --scale 2 "$out"
        grep -q "^tavro-record: cannot write $out: .*this run also uses" "$work/err" ||
            fail "$out, which is the tune: $(cat "$work/err")"
        cmp -s "$work/short/music.mid" "$work/tune.orig" || fail "$out replaced the tune"
        cp "$work/tune.orig" "$work/short/music.mid"
    done
    [ -L "$work/short/tune.gif" ] || fail "the link to the tune was replaced"
    rm "$work/short/tune.gif" "$work/short/tune.mp4" "$work/short/hard.webm"
    only_files "$work/short" music.mid || fail "outputs onto the tune left: $(ls -A "$work/short")"

    # Any name the file system takes works, the longest too.
    local long
    long=$(printf 'n%.0s' $(seq 251)).gif
    run 0 "a name of 255 bytes" --seconds 0.2 --scale 1 "$work/$long"
    [ "$(head -c 3 "$work/$long")" = GIF ] || fail "a name of 255 bytes: no GIF written"

    # The extension is read whatever its case.
    run 0 "upper-case extension" --seconds 0.2 --scale 1 "$work/upper.GIF"

    # No tune where the greeting looks (a copy of the program in a folder of its own, started
    # from an empty folder): the program cannot start, whatever is recorded. Its start-up
    # failure box, quoted on one line, exit 1, no file.
    mkdir "$work/empty" "$work/bin"
    cp "$record" "$work/bin/"
    local data_tune
    data_tune=$(strings "$record" | grep -m1 '/share/tavro$')/music.mid
    if [ -e "$data_tune" ]; then
        echo "skipped: no tune anywhere ($data_tune is installed)"
    else
        for args in "--seconds 1 x.mp4" "--no-music --seconds 0.2 x.gif"; do
            # shellcheck disable=SC2086
            (cd "$work/empty" && "$work/bin/tavro-record" $args) 2>"$work/err"
            [ $? -eq 1 ] || fail "no tune, '$args': wanted exit 1"
            [ "$(wc -l <"$work/err")" -eq 1 ] || fail "no tune, '$args': $(cat "$work/err")"
            grep -qE '^tavro-record: Exception EMCIDeviceError dans le module tavro-record à [0-9A-F]{8}\. Le fichier spécifié est introuvable\. .+\.$' \
                "$work/err" || fail "no tune, '$args': not the box's text: $(cat "$work/err")"
            only_files "$work/empty" || fail "no tune, '$args': made $(ls -A "$work/empty")"
        done
    fi

    # Unwritable and missing folders.
    mkdir "$work/locked" && chmod 555 "$work/locked"
    as_nobody "$record" --no-music --seconds 0.2 "$work/locked/x.mp4" 2>"$work/err"
    [ $? -eq 1 ] || fail "an unwritable folder: wanted exit 1"
    grep -q '^tavro-record: cannot write .*x.mp4: Permission denied$' "$work/err" ||
        fail "an unwritable folder: $(cat "$work/err")"
    only_files "$work/locked" || fail "an unwritable folder got files"
    run 1 "a missing folder" --no-music --seconds 0.2 "$work/none/x.gif"

    # A full disk, full from the start or filled by the run: the old file stays, no temporary
    # is left, and the run stops as soon as a write fails, long before its day would end.
    local fill file
    for fill in full room; do
        for file in keep.mp4 keep.webm keep.gif; do
            if ! small_folder "$work/full"; then
                echo "skipped: a full disk (needs root for a small tmpfs)"
                break 2
            fi
            printf 'old file' >"$work/full/$file"
            local left=()
            if [ "$fill" = full ]; then
                fill_folder "$work/full"
                left+=(filler)
            fi
            (cd "$work/short" && timeout 60 "$record" --seconds 86400 "$work/full/$file") \
                2>"$work/err"
            local got=$?
            [ "$got" -eq 1 ] || fail "a $fill disk, $file: exit $got, wanted 1 at once"
            grep -q "cannot write .*$file: No space left on device" "$work/err" ||
                fail "a $fill disk, $file: $(cat "$work/err")"
            [ "$(cat "$work/full/$file")" = 'old file' ] || fail "a $fill disk changed $file"
            only_files "$work/full" "$file" "${left[@]}" ||
                fail "a $fill disk, $file, left: $(ls -A "$work/full")"
            release_folder "$work/full"
        done
    done

    # Interrupted while writing: the old file stays, no temporary is left, and the run ends
    # as killed by that signal.
    local signal
    mkdir "$work/stop"
    for signal in INT TERM; do
        # Started with SIGINT ignored (a background job of a shell without job control), a
        # program rightly keeps ignoring it, and so does the recorder.
        if [ "$signal" = INT ] && (($(sed -n 's/^SigIgn:\t//p' /proc/$$/status | sed 's/^/0x/') & 2)); then
            echo "skipped: SIGINT (ignored where this test runs)"
            continue
        fi
        printf 'old gif' >"$work/stop/keep.gif"
        # Job control on: a background job of a script would otherwise ignore SIGINT.
        set -m
        "$record" --seconds 600 --scale 1 "$work/stop/keep.gif" 2>/dev/null &
        local pid=$! waited=0
        set +m
        while ! ls -A "$work/stop" | grep -qvx keep.gif && [ $waited -lt 200 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        # The file grows as the frames are made, not only at the end.
        local bytes=0
        while [ "$bytes" -lt 100000 ] && [ $waited -lt 300 ]; do
            sleep 0.1
            waited=$((waited + 1))
            bytes=$(find "$work/stop" -maxdepth 1 -type f ! -name keep.gif -printf '%s\n' | sort -n | tail -1)
            bytes=${bytes:-0}
        done
        [ "$bytes" -ge 100000 ] || fail "SIG$signal: the file held $bytes bytes after $waited tenths"
        kill -"$signal" "$pid"
        wait "$pid"
        local status=$?
        [ "$status" -eq $((128 + $(kill -l "$signal"))) ] ||
            fail "SIG$signal: exit $status, wanted death by the signal"
        [ "$(cat "$work/stop/keep.gif")" = 'old gif' ] || fail "SIG$signal changed the old file"
        only_files "$work/stop" keep.gif || fail "SIG$signal left: $(ls -A "$work/stop")"
    done

    # Where there is nothing to rename over, straight through: a link to standard output
    # gives the GIF a file gets; an MP4 into a FIFO, which cannot seek back, goes as fragments
    # with the same pictures, and the same sound after AAC's priming, which only a file's index
    # hides; a device that fails is named in one line, with no library's log.
    run 0 "a GIF into a file" --seed 5 --seconds 0.5 --scale 1 "$work/file.gif"
    ln -s /dev/stdout "$work/short/st.gif"
    { (cd "$work/short" && "$record" --seed 5 --seconds 0.5 --scale 1 st.gif 2>"$work/err")
        echo $? >"$work/status"; } | cat >"$work/piped.gif"
    [ "$(cat "$work/status")" -eq 0 ] || fail "a GIF into a pipe: exit $(cat "$work/status"): $(cat "$work/err")"
    cmp -s "$work/piped.gif" "$work/file.gif" || fail "a GIF into a pipe is not the file's GIF"
    [ -L "$work/short/st.gif" ] || fail "the link to standard output was replaced"
    mkfifo "$work/short/pp.mp4"
    cat "$work/short/pp.mp4" >"$work/fifo.mp4" &
    local reader=$!
    run 0 "an MP4 into a FIFO" --seed 5 --seconds 1 pp.mp4
    wait "$reader"
    [ -p "$work/short/pp.mp4" ] || fail "the FIFO was replaced"
    run 0 "the same MP4 into a file" --seed 5 --seconds 1 "$work/file.mp4"
    local side
    for side in fifo file; do
        ffmpeg -v error -i "$work/$side.mp4" -map 0:v -f framemd5 - | grep -v '^#' | cut -d, -f6 >"$work/$side.video"
        ffmpeg -v error -i "$work/$side.mp4" -map 0:a -f s16le - >"$work/$side.pcm"
    done
    [ -s "$work/file.video" ] && cmp -s "$work/fifo.video" "$work/file.video" ||
        fail "an MP4 into a FIFO: not the file's pictures"
    cmp -s <(tail -c +4097 "$work/fifo.pcm") "$work/file.pcm" ||
        fail "an MP4 into a FIFO: not the file's sound"
    rm "$work/short/st.gif" "$work/short/pp.mp4"
    local out
    for out in full.mp4 full.webm full.gif; do
        ln -s /dev/full "$work/short/$out"
        run 1 "$out, a device that takes nothing" --seconds 1 "$out"
        [ "$(cat "$work/err")" = "tavro-record: cannot write $out: No space left on device" ] ||
            fail "$out: said $(cat "$work/err")"
        rm "$work/short/$out"
    done

    # Killed by what nothing can catch, the run leaves a temporary named after its output,
    # which the next run into that output removes, and only that one.
    mkdir "$work/killed"
    printf 'old' >"$work/killed/keep.mp4"
    printf 'other' >"$work/killed/.other.mp4.partial-AbCdEf"
    (cd "$work/short" && exec "$record" --seconds 600 "$work/killed/keep.mp4") 2>/dev/null &
    local pid=$! waited=0
    while ! compgen -G "$work/killed/.keep.mp4.partial-??????" >/dev/null && [ $waited -lt 200 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    compgen -G "$work/killed/.keep.mp4.partial-??????" >/dev/null ||
        fail "SIGKILL left: $(ls -A "$work/killed")"
    run 0 "a run after a killed one" --seconds 0.2 --no-music "$work/killed/keep.mp4"
    only_files "$work/killed" keep.mp4 .other.mp4.partial-AbCdEf ||
        fail "a run after a killed one left: $(ls -A "$work/killed")"

    # A good run replaces an old file whole and keeps its mode.
    printf 'old' >"$work/mode.gif" && chmod 640 "$work/mode.gif"
    run 0 "a rewrite" --seconds 0.2 --scale 1 "$work/mode.gif"
    [ "$(stat -c %a "$work/mode.gif")" = 640 ] || fail "a rewrite changed the mode"
    [ "$(head -c 3 "$work/mode.gif")" = GIF ] || fail "a rewrite did not replace the file"
}

case "$group" in
formats | frames | sound | outputs) "$group" ;;
*)
    echo "unknown group $group"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "tavro-record $group: all cases passed"
exit $((failures > 0))
