#!/bin/bash
# SPDX-License-Identifier: MIT
# Packs a build as a Debian package under /usr, in a scratch folder of its own, and checks the
# package: its control fields and dependencies, root-owned contents, what lintian says of it,
# and, unpacked into a scratch root, the installed files with their modes and a stripped
# program.
# usage: debian-package.sh <build folder> <scratch folder> <version> <bundled music.mid> <web page>
set -eu
build=$1
work=$2
version=$3
tune=$4
page=$5
fail() {
    echo "debian-package: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" \
    -D CPACK_PACKAGING_INSTALL_PREFIX=/usr >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -20 "$work/cpack.log")"
packages=("$work"/tavro_*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
    fail "expected one tavro_*.deb in $work, found: ${packages[*]}"
fi
deb=${packages[0]}
[ "$(basename "$deb")" = "tavro_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$deb")"
dpkg-deb --info "$deb" >"$work/info" || fail "dpkg-deb cannot read $deb"

expect_field() {
    local value
    value=$(dpkg-deb --field "$deb" "$1")
    [ "$value" = "$2" ] || fail "$1 is \"$value\", expected \"$2\""
}
expect_field Package tavro
expect_field Version "$version"
expect_field Section games
expect_field Architecture "$(dpkg --print-architecture)"
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb --field "$deb" Description)" ] || fail "no Description"

# One dependency a line, versions left out: "libc6 (>= 2.34)" reads "libc6".
depends=$(dpkg-deb --field "$deb" Depends | sed 's/, /\n/g; s/ ([^)]*)//g')
for needed in libc6 libqt6core6 libqt6widgets6 libfluidsynth3 qt6-qpa-plugins \
    'fluid-soundfont-gm | sf3-soundfont-gm' libavcodec59 libavformat59 libswscale6 libswresample4; do
    grep -qxF "$needed" <<<"$depends" ||
        fail "Depends lacks \"$needed\": $(dpkg-deb --field "$deb" Depends)"
done

owners=$(dpkg-deb --contents "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "contents not all owned by root/root: $owners"

dpkg -x "$deb" "$work/root" || fail "dpkg -x cannot unpack $deb"
"$(dirname "$0")/installed-files.sh" "$work/root" "$tune" "$page"
for program in tavro tavro-record; do
    file -b "$work/root/usr/games/$program" | grep -q ', stripped' ||
        fail "the packaged $program is not stripped: $(file -b "$work/root/usr/games/$program")"
done

# Debian's own checks: no error and no warning; nor, of what the build decides whatever its
# optimisation, a writable relocation table or the compilers' notes left in.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian found errors or warnings: $(grep -v '^running with root' "$work/lintian")"
unwanted=$(grep -E '^[EW]: |hardening-no-(relro|bindnow)|binary-has-unneeded-section' "$work/lintian" || true)
[ -z "$unwanted" ] || fail $'lintian says:\n'"$unwanted"
