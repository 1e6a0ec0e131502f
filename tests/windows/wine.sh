# SPDX-License-Identifier: MIT
# Shared by the Windows scripts: the end-to-end helpers (a private X display, polls, pixel
# counts), and the program run by Wine in the prefix the test run made (WINEPREFIX). Source
# it from bash. Each script starts the prefix's Wine server on its own display and stops it on
# exit, so that the next one starts afresh on its own.

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

WINE=/usr/lib/wine/wine64 # the wine wrapper warns about a 32-bit Wine nobody needs
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] ||
    e2e_fail "WINEPREFIX names no Wine prefix: make-prefix.sh makes one"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}

wine_cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    e2e_cleanup
}
trap wine_cleanup EXIT

# wine_start_display WxH: a display of that size for this script.
wine_start_display() {
    e2e_require_tools Xvfb xdpyinfo xdotool xwininfo import convert
    E2E_SCREEN_SIZE=$1
    e2e_start_display
}

# wine_start_program EXE FOLDER: runs EXE under Wine from FOLDER, as a double-click there does;
# sets E2E_PROGRAM_PID, output goes to $E2E_PROGRAM_OUT and $E2E_PROGRAM_ERR.
wine_start_program() {
    local program
    program=$(realpath "$1")
    E2E_PROGRAM_OUT=$E2E_WORK/program.out
    E2E_PROGRAM_ERR=$E2E_WORK/program.err
    (cd "$2" && exec "$WINE" "$program") >"$E2E_PROGRAM_OUT" 2>"$E2E_PROGRAM_ERR" &
    E2E_PROGRAM_PID=$!
    e2e_track "$E2E_PROGRAM_PID"
}
