#!/bin/bash
# SPDX-License-Identifier: MIT
# Removes the tests' Wine prefix once its server has ended: it takes about 700 MB.
set -eu
prefix=${1:?usage: remove-prefix.sh <folder>}
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
rm -rf "$prefix"
