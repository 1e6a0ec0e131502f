#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs a build into a fresh staging root under /usr, as a packager does.
# usage: stage.sh <build folder> <staging root>
set -eu
build=$1
root=$2
rm -rf "$root"
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$root.log" 2>&1; then
    cat "$root.log" >&2
    exit 1
fi
