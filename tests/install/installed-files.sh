#!/bin/bash
# SPDX-License-Identifier: MIT
# Checks that an installed root holds exactly the greeting's files (the recorder, the card
# maker, the licence and the changelog among them), with the modes a package gives them:
# programs 0755, data 0644, folders 0755. The licence is the project's own.
# usage: installed-files.sh <root> <bundled music.mid> <web page>
set -eu
root=$1
tune=$2
page=$3
fail() {
    echo "installed-files: $*" >&2
    exit 1
}

expected="755 usr/games/tavro
755 usr/games/tavro-card
755 usr/games/tavro-record
644 usr/share/applications/tavro.desktop
644 usr/share/doc/tavro/changelog.gz
644 usr/share/doc/tavro/copyright"
for size in 32 48 64 128 256; do
    expected+=$'\n'"644 usr/share/icons/hicolor/${size}x$size/apps/tavro.png"
done
expected+="
644 usr/share/man/man6/tavro.6.gz
644 usr/share/man/man6/tavro-card.6.gz
644 usr/share/man/man6/tavro-record.6.gz
644 usr/share/lintian/overrides/tavro
644 usr/share/metainfo/org.tavro.Tavro.metainfo.xml
644 usr/share/tavro/music.mid
644 usr/share/tavro/tavro.html"

installed=$(cd "$root" && find . ! -type d -printf '%m %P\n')
difference=$(diff <(LC_ALL=C sort -k2 <<<"$expected") <(LC_ALL=C sort -k2 <<<"$installed")) ||
    fail $'the installed files differ from the expected ones (< expected, > installed):\n'"$difference"

odd_folders=$(cd "$root" && find . -mindepth 1 -type d ! -perm 755 -printf '%m %P\n')
[ -z "$odd_folders" ] || fail $'folders without mode 755:\n'"$odd_folders"

for program in tavro tavro-record tavro-card; do
    file -b "$root/usr/games/$program" | grep -q '^ELF .*executable' ||
        fail "usr/games/$program is not an executable: $(file -b "$root/usr/games/$program")"
done
grep -qx 'License: Expat' "$root/usr/share/doc/tavro/copyright" &&
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
        "$root/usr/share/doc/tavro/copyright" ||
    fail "usr/share/doc/tavro/copyright is not a machine-readable Expat (MIT) copyright file"
cmp -s "$tune" "$root/usr/share/tavro/music.mid" ||
    fail "usr/share/tavro/music.mid is not the bundled $tune"
cmp -s "$page" "$root/usr/share/tavro/tavro.html" ||
    fail "usr/share/tavro/tavro.html is not the web page $page"
