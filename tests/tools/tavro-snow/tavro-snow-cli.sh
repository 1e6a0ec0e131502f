#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs tavro-snow as a user would: its options, its outputs and its error exits.
set -u
tool=$1
work=$(mktemp -d)
trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../../lib/cli.sh
source "$(dirname "$0")/../../lib/cli.sh"

# Bad arguments: exit 2, one line naming the fault and the usage line, nothing written.
out="--flakes $work/bad.txt"
for args in "--bogus $out" "--size 12 $out" "--size 12x $out" "--size -3x4 $out" \
            "--outer 1x2x3 $out" "--ticks -1 $out" "--ticks 1e3 $out" "--seed 4294967296 $out" \
            "--no-snow=1 $out" "$out --out" "$out stray" "$out -- --seed" \
            "--background $work/none.png $out" "" "--seed 1 --ticks 5" "--no-snow"; do
    # shellcheck disable=SC2086
    expect_exit 2 "bad arguments '$args'" $args
    grep -q '^usage: tavro-snow ' "$work/err" || fail "no usage line for '$args'"
    [ "$(wc -l <"$work/err")" -eq 2 ] || fail "'$args' printed more than the fault and the usage"
    [ ! -e "$work/bad.txt" ] || fail "'$args' wrote its flakes"
done
# Without an output there is nothing to do, and the tool says so.
expect_exit 2 "no output" --seed 1 --ticks 5
grep -q '^tavro-snow: nothing to write' "$work/err" || fail "no output: $(head -1 "$work/err")"
printf 'not an image' >"$work/text.png"
expect_exit 2 "unreadable background" --background "$work/text.png" --out "$work/bad.ppm"

# --help and -h: the usage on standard output; --version: the version; both exit 0, even
# beside what would be errors after them.
for args in "--help" "-h" "--help --bogus" "--flakes $work/bad.txt -h"; do
    # shellcheck disable=SC2086
    expect_exit 0 "'$args'" $args
    grep -q '^usage: tavro-snow ' "$work/out" || fail "'$args' printed no usage on stdout"
    [ -s "$work/err" ] && fail "'$args' printed on stderr: $(head -c 200 "$work/err")"
done
expect_exit 0 "--version" --version
grep -qE '^tavro-snow [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version: $(cat "$work/out")"
[ ! -e "$work/bad.txt" ] || fail "--help or --version ran the snow"
# Options take "=" as well as the next argument.
expect_exit 0 "--seed=1" --seed=1 --ticks=50 --flakes="$work/eq.txt"

# No free pixel anywhere the seeding can try: exit 1 in English, never a hang.
printf 'P6\n2 2\n255\n\001\000\000\001\000\000\001\000\000\001\000\000' >"$work/taken.ppm"
timeout 20 "$tool" --size 2x2 --outer 4x4 --background "$work/taken.ppm" --flakes "$work/f.txt" \
    2>"$work/err"
[ $? -eq 1 ] || fail "no free pixel: wanted exit 1"
[ "$(cat "$work/err")" = "tavro-snow: no free black pixel to place the snow on" ] ||
    fail "no free pixel: $(cat "$work/err")"
timeout 60 "$tool" --size 0x0 --outer 65535x65535 --flakes "$work/f.txt" 2>"$work/err"
[ $? -eq 1 ] || fail "no surface under the largest outer size: wanted exit 1 within a minute"
[ "$(cat "$work/err")" = "tavro-snow: no free black pixel to place the snow on" ] ||
    fail "--size 0x0: $(cat "$work/err")"
[ ! -e "$work/f.txt" ] || fail "a failed seeding wrote flakes"

# Outputs: the PPM exactly as announced, the flakes one line each, runs reproducible.
expect_exit 0 "a seeded run" --seed 1 --ticks 50 --out "$work/a.ppm" --flakes "$work/a.txt"
expect_exit 0 "the same run again" --seed 1 --ticks 50 --out "$work/b.ppm" --flakes "$work/b.txt"
cmp -s "$work/a.ppm" "$work/b.ppm" || fail "the same seed gave another surface"
cmp -s "$work/a.txt" "$work/b.txt" || fail "the same seed gave other flakes"
[ "$(head -c 15 "$work/a.ppm")" = "$(printf 'P6\n585 441\n255\n')" ] || fail "PPM header"
[ "$(stat -c %s "$work/a.ppm")" -eq $((15 + 585 * 441 * 3)) ] || fail "PPM size"
[ "$(wc -l <"$work/a.txt")" -eq 151 ] || fail "not 151 flakes"
grep -qvE '^-?[0-9]+ [0-9]+ [12]$' "$work/a.txt" && fail "a flake line is not 'x y speed'"
expect_exit 0 "another seed" --seed 2 --ticks 50 --flakes "$work/c.txt"
cmp -s "$work/a.txt" "$work/c.txt" && fail "another seed gave the same flakes"

# After many ticks the bottom row of a black surface is mostly snow.
expect_exit 0 "a long run" --seed 1 --ticks 1000 --size 64x48 --outer 64x48 --out "$work/long.ppm"
white=$(tail -c $((64 * 3)) "$work/long.ppm" | od -An -v -tu1 | tr -s ' ' '\n' | grep -c '^255$')
[ "$white" -gt $((40 * 3)) ] || fail "bottom row has only $((white / 3)) white pixels after 1000 ticks"

# A background goes in and comes out unchanged, PNG or PPM; --no-snow draws nothing.
expect_exit 0 "picture dump" --no-snow --background picture --out "$work/picture.png"
expect_exit 0 "PNG background" --no-snow --background "$work/picture.png" --out "$work/again.ppm"
expect_exit 0 "picture dump as PPM" --no-snow --background picture --out "$work/picture.ppm"
cmp -s "$work/again.ppm" "$work/picture.ppm" || fail "a PNG background did not come back unchanged"
expect_exit 0 "0x0 surface without snow" --size 0x0 --no-snow --out "$work/empty.ppm"

# The program's window is the snow core's on the painted window: for the same seed and ticks
# the whole program on the headless backend leaves the same pixels and flakes.
for run in "1 0" "5 300" "9 2000"; do
    set -- $run
    expect_exit 0 "the program, seed $1, $2 ticks" --background picture --seed "$1" --ticks "$2" \
        --out "$work/program.ppm" --flakes "$work/program.txt"
    expect_exit 0 "the snow core on the painted window, seed $1, $2 ticks" \
        --background "$work/picture.ppm" --seed "$1" --ticks "$2" --out "$work/core.ppm" \
        --flakes "$work/core.txt"
    cmp -s "$work/program.ppm" "$work/core.ppm" || fail "seed $1, $2 ticks: other pixels"
    cmp -s "$work/program.txt" "$work/core.txt" || fail "seed $1, $2 ticks: other flakes"
done
for args in "--size 100x100" "--outer 593x468"; do
    # shellcheck disable=SC2086
    expect_exit 2 "'$args' on the program's window" --background picture $args
done

# A message in the sky is part of the program's picture: the snow core on that picture, dumped
# without snow, falls as the program with the message does.
msg=$'Bonne ann\303\251e / \303\240 tous !'
expect_exit 0 "the message without snow" --no-snow --background picture --message "$msg" \
    --out "$work/message.ppm"
cmp -s "$work/message.ppm" "$work/picture.ppm" && fail "the message changed no pixel"
expect_exit 0 "the program with a message" --background picture --message "$msg" --seed 3 \
    --ticks 1500 --out "$work/program.ppm" --flakes "$work/program.txt"
expect_exit 0 "the snow core on the message's picture" --background "$work/message.ppm" \
    --seed 3 --ticks 1500 --out "$work/core.ppm" --flakes "$work/core.txt"
cmp -s "$work/program.ppm" "$work/core.ppm" || fail "with a message: other pixels"
cmp -s "$work/program.txt" "$work/core.txt" || fail "with a message: other flakes"
expect_exit 0 "an empty message" --no-snow --background picture --message " / " \
    --out "$work/blank.ppm"
cmp -s "$work/blank.ppm" "$work/picture.ppm" || fail "an empty message changed the picture"
# A message that cannot be written: exit 2, the reason and the usage, nothing written.
while IFS='|' read -r text reason; do
    expect_exit 2 "the message '$text'" --background picture --message "$(printf '%b' "$text")" \
        --out "$work/bad.ppm"
    grep -qF -- "tavro-snow: $(printf '%b' "$reason")" "$work/err" ||
        fail "the message '$text': $(head -1 "$work/err")"
    grep -q '^usage: tavro-snow ' "$work/err" || fail "the message '$text': no usage line"
    [ ! -e "$work/bad.ppm" ] || { fail "the message '$text' wrote"; rm -f "$work/bad.ppm"; }
done <<'CASES'
a\nb\nc|the message has 3 lines; the sky holds one or two
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|line 1 is too long for the sky: 62 characters where at most 61 fit
Joyeux \0342\0230\0203|the message's font has no U+2603 "\0342\0230\0203"
caf\0351|the message is not UTF-8 text: byte 4 (0xE9)
CASES
expect_exit 2 "a message on a bare surface" --message hi --out "$work/bad.ppm"
grep -q 'needs --background picture' "$work/err" || fail "a message on a bare surface: $(head -1 "$work/err")"
[ ! -e "$work/bad.ppm" ] || fail "a message on a bare surface wrote"

# No tune where the program looks: its start-up failure box, quoted on one line, and exit 1.
mkdir "$work/lonely" && cp "$tool" "$work/lonely/"
if [ -e /usr/local/share/tavro/music.mid ] || [ -e /usr/share/tavro/music.mid ]; then
    echo "skipped: no tune (one is installed)"
else
    (cd "$work/lonely" && ./"$(basename "$tool")" --background picture --out x.ppm) 2>"$work/err"
    [ $? -eq 1 ] || fail "no tune: wanted exit 1"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "no tune: not one line: $(cat "$work/err")"
    grep -qE "^tavro-snow: Exception EMCIDeviceError dans le module tavro-snow à [0-9A-F]{8}\. .+\.$" \
        "$work/err" || fail "no tune: not the box's text: $(cat "$work/err")"
    [ -e "$work/lonely/x.ppm" ] && fail "no tune: wrote a picture"
fi

# Outputs are replaced whole or left as they were: a full disk, a device that refuses bytes
# and a folder without write access keep the target and leave no temporary file behind.
# shellcheck source=../../lib/outputs.sh
source "$(dirname "$0")/../../lib/outputs.sh"
mkdir "$work/full"
if small_folder "$work/full"; then
    printf 'old surface' >"$work/full/keep.png"
    printf 'old flakes' >"$work/full/keep.txt"
    fill_folder "$work/full"
    expect_exit 1 "a full disk" --seed 1 --out "$work/full/keep.png" --flakes "$work/full/keep.txt"
    grep -q 'cannot write .*keep.png: No space left on device' "$work/err" ||
        fail "a full disk: unclear message: $(cat "$work/err")"
    [ "$(cat "$work/full/keep.png")" = 'old surface' ] || fail "a full disk changed the PNG"
    expect_exit 1 "a full disk, flakes" --seed 1 --flakes "$work/full/keep.txt"
    [ "$(cat "$work/full/keep.txt")" = 'old flakes' ] || fail "a full disk changed the flakes"
    only_files "$work/full" filler keep.png keep.txt || fail "a full disk left: $(ls -A "$work/full")"
    release_folder "$work/full"
else
    echo "skipped: a full disk (needs root for a small tmpfs)"
fi
if full_device "$work/device"; then
    for out in --out --flakes; do
        expect_exit 1 "a device that refuses bytes ($out)" $out "$work/device"
        [ -c "$work/device" ] || fail "a failed write ($out) removed the device node it was given"
    done
else
    echo "skipped: a device node (needs root)"
fi
mkdir "$work/locked" && chmod 555 "$work/locked"
as_nobody "$tool" --out "$work/locked/x.png" 2>"$work/err"
[ $? -eq 1 ] || fail "an unwritable folder: wanted exit 1"
grep -q 'cannot write .*x.png: Permission denied' "$work/err" || fail "unwritable: $(cat "$work/err")"
only_files "$work/locked" || fail "an unwritable folder got files"
# No output replaces an input of the run or another output, by its name or through links:
# exit 1, nothing written, no temporary left.
expect_exit 0 "a picture to reuse" --no-snow --background picture --out "$work/a.orig"
for args in "--flakes @/a.png --out @/a.png" "--out @/a.png --flakes @/link.png" \
            "--background @/a.png --out @/a.png" "--background @/link.png --out @/a.png" \
            "--background @/a.png --out @/link.png" "--background @/a.png --flakes @/hard.png" \
            "--out @/new.png --flakes @/new.png" "--out @/new.png --flakes @/../same/new.png"; do
    rm -rf "$work/same" && mkdir "$work/same" && cp "$work/a.orig" "$work/same/a.png"
    ln -s a.png "$work/same/link.png"
    ln "$work/same/a.png" "$work/same/hard.png"
    # shellcheck disable=SC2086
    expect_exit 1 "'${args//@/}'" --seed 1 ${args//@/$work/same}
    grep -q 'cannot write .*: .*this run also uses' "$work/err" ||
        fail "'${args//@/}': $(cat "$work/err")"
    cmp -s "$work/same/a.png" "$work/a.orig" || fail "'${args//@/}' changed a.png"
    only_files "$work/same" a.png link.png hard.png ||
        fail "'${args//@/}' left: $(ls -A "$work/same")"
    [ -L "$work/same/link.png" ] || fail "'${args//@/}' replaced the link"
done

# Into a pipe, straight through: /dev/stdout and "-" get the bytes a file gets, the flakes
# even into a reader that stops early. An empty name is refused as the usage it is.
{ "$tool" --seed 1 --ticks 50 --flakes /dev/stdout 2>"$work/err"; echo $? >"$work/status"; } |
    head -2 >"$work/head.txt"
[ "$(cat "$work/status")" -eq 0 ] || fail "flakes into a pipe: exit $(cat "$work/status"): $(cat "$work/err")"
[ "$(cat "$work/head.txt")" = "$(head -2 "$work/a.txt")" ] || fail "flakes into a pipe: $(cat "$work/head.txt")"
(cd "$work" && "$tool" --seed 1 --ticks 50 --out - --flakes dash.txt 2>err | cat >dash.png)
cmp -s "$work/dash.txt" "$work/a.txt" || fail "--out -: not the flakes of seed 1"
"$tool" --seed 1 --ticks 50 --out "$work/a.png" 2>/dev/null
cmp -s "$work/dash.png" "$work/a.png" || fail "--out -: not the PNG a file gets ($(cat "$work/err"))"
[ -e "$work/-" ] && fail "--out - made a file named -"
for args in "--out ''" "--flakes ''" "--out $work/x.png --flakes ''"; do
    eval "expect_exit 2 \"an empty name ($args)\" --seed 1 $args"
    [ "$(head -1 "$work/err")" = "tavro-snow: empty output name" ] || fail "$args: said $(head -1 "$work/err")"
done
[ -e "$work/x.png" ] && fail "an empty --flakes let --out be written"

# A background that never ends, a device, is refused at its cap, quickly and in little memory.
capped --background /dev/zero --out "$work/bad.png" 2>"$work/err"
[ $? -eq 2 ] || fail "a background of /dev/zero: $(head -c 300 "$work/err")"
grep -q '^tavro-snow: cannot read background: cannot read /dev/zero: more than 16 MiB, too much for a background$' "$work/err" ||
    fail "a background of /dev/zero: said $(head -1 "$work/err")"

# Any name the file system takes works, the longest too: the temporary name beside it is
# then short.
long=$(printf 'n%.0s' $(seq 251))
expect_exit 0 "a name of 255 bytes" --seed 1 --ticks 50 --out "$work/$long.ppm" --flakes "$work/$long.txt"
cmp -s "$work/$long.txt" "$work/a.txt" || fail "a name of 255 bytes: not the flakes of seed 1"
[ "$(head -c 2 "$work/$long.ppm")" = P6 ] || fail "a name of 255 bytes: no surface"

# A good write replaces the old file whole and keeps its mode.
printf 'old' >"$work/mode.ppm" && chmod 640 "$work/mode.ppm"
expect_exit 0 "a rewrite" --no-snow --out "$work/mode.ppm"
[ "$(stat -c %a "$work/mode.ppm")" = 640 ] || fail "a rewrite changed the mode"
[ "$(head -c 2 "$work/mode.ppm")" = P6 ] || fail "a rewrite did not replace the file"

[ "$failures" -eq 0 ] && echo "tavro-snow: all cases passed"
exit $((failures > 0))
