#!/bin/bash
# SPDX-License-Identifier: MIT
# The metainfo's screenshot is a file of the source tree: the image its address names is
# committed under packaging/screenshots, a PNG of the window enlarged 2x.
# usage: screenshot.sh <metainfo file> <source folder>
set -eu
metainfo=$1
source_folder=$2
fail() {
    echo "screenshot: $*" >&2
    exit 1
}
url=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
[ -n "$url" ] || fail "the metainfo names no screenshot"
image=$source_folder/packaging/screenshots/$(basename "$url")
[ -f "$image" ] || fail "$url is not committed as $image"
file -b "$image" | grep -q '^PNG image data, 1170 x 882' ||
    fail "$image is not a 1170x882 PNG: $(file -b "$image")"
