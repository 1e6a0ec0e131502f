#!/bin/bash
# SPDX-License-Identifier: MIT
# A new Wine prefix for the Windows tests, with nothing added but what lets them run without a
# window manager: Wine manages its own windows (otherwise it waits about 2 s at each box and
# close), and has its fonts (otherwise the caption buttons show letters).
set -eu
prefix=${1:?usage: make-prefix.sh <folder>}
export WINEPREFIX=$prefix WINEDEBUG=-all
rm -rf "$prefix"
mkdir -p "$prefix"
/usr/lib/wine/wine64 wineboot -i
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
wineserver -w
