#!/bin/bash
# SPDX-License-Identifier: MIT
# The download holds the program as built, the bundled tune, the licence and the note, and
# nothing else, with no folder around them: unpacked, tavro.exe finds its tune beside it.
# Usage: zip.sh <tavro-windows.zip> <tavro.exe> <source folder>
set -eu
zip=$1
exe=$2
source=$3
fail() { echo "zip: FAIL: $*" >&2; exit 1; }
names=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$names" = "LICENSE.txt LISEZMOI.txt music.mid tavro.exe " ] || fail "$zip holds: $names"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
cmp "$unpacked/tavro.exe" "$exe" || fail "its tavro.exe is not the one built"
cmp "$unpacked/music.mid" "$source/assets/music.mid" || fail "its music.mid is not the bundled tune"
cmp "$unpacked/LICENSE.txt" "$source/LICENSE" || fail "its LICENSE.txt is not the licence"
echo "zip: $names"
