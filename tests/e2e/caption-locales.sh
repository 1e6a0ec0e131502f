#!/bin/bash
# SPDX-License-Identifier: MIT
# The caption in WM_NAME, which window managers that know no _NET_WM_NAME show, is Latin-1
# text as a STRING holds, whatever locale the program runs in: in the C and POSIX locales
# Qt wrote the caption's UTF-8 bytes there.
# usage: caption-locales.sh <path-to-tavro>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tavro=${1:-}
e2e_require_program "$tavro"

e2e_start_desktop
e2e_without_sound
# "Bonne année !" in Latin-1.
expected='WM_NAME(STRING) = 0x42, 0x6f, 0x6e, 0x6e, 0x65, 0x20, 0x61, 0x6e, 0x6e, 0xe9, 0x65, 0x20, 0x21'
for locale in C POSIX C.UTF-8; do
    LC_ALL=$locale e2e_start_program "$tavro"
    pid=$E2E_PROGRAM_PID
    wid=$(e2e_wait_window "$pid" "Bonne année !" 30) || exit 1
    name=$(xprop -id "$wid" -f WM_NAME 8x ' = $0+\n' WM_NAME)
    [ "$name" = "$expected" ] || e2e_fail "LC_ALL=$locale: $name, expected $expected"
    e2e_note "LC_ALL=$locale: $name"
    e2e_close_and_expect_exit_zero "$wid" "$pid"
done
e2e_note "passed"
