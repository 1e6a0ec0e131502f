#!/bin/bash
# SPDX-License-Identifier: MIT
# The program installed under a prefix of its own and started from an empty folder finds the
# tune installed in its data folder: the greeting comes up, not the start-up failure box, and
# closing it ends the program with exit code 0.
# usage: from-prefix.sh <source folder> <work folder> [configure options...]
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"

[ $# -ge 2 ] || e2e_fail "usage: $0 <source folder> <work folder> [configure options...]"
source_folder=$1
work=$2
shift 2
build=$work/build
prefix=$work/prefix

# run LOG COMMAND...: runs a step of the build, showing its log only when it fails.
run() {
    local log=$work/$1.log
    shift
    "$@" >"$log" 2>&1 || e2e_fail "$* failed: $(tail -30 "$log")"
}

rm -rf "$prefix"
mkdir -p "$work"
run configure cmake -S "$source_folder" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
# Only what is installed, and on few cores: other tests run meanwhile.
run build cmake --build "$build" -j 4 \
    --target tavro tavro-record tavro-card tavro_menu_icons tavro_manual_page tavro_changelog
run install cmake --install "$build"
tune=$prefix/share/tavro/music.mid
[ -f "$tune" ] || e2e_fail "no tune was installed at $tune"
[ ! -e "$prefix/bin/music.mid" ] || e2e_fail "a tune beside the program would be found first"

e2e_start_desktop
e2e_without_sound
empty=$E2E_WORK/empty
mkdir "$empty"
e2e_start_program "$prefix/bin/tavro" "$empty"
wid=$(e2e_wait_window "$E2E_PROGRAM_PID" "Bonne année !" 30) ||
    e2e_fail "the installed program did not greet; it printed: $(e2e_program_output)"
e2e_close_and_expect_exit_zero "$wid" "$E2E_PROGRAM_PID"
e2e_note "started from an empty folder, the installed tavro opened $tune"
# The installed recorder finds the same tune and records it.
(cd "$empty" && "$prefix/bin/tavro-record" --seconds 0.3 "$E2E_WORK/installed.mp4") ||
    e2e_fail "the installed tavro-record did not record from an empty folder"
ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$E2E_WORK/installed.mp4" |
    grep -qx aac || e2e_fail "the installed tavro-record wrote no sound"
e2e_note "and the installed tavro-record recorded it"
