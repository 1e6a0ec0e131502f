#!/bin/bash
# SPDX-License-Identifier: MIT
# A Windows test program under Wine, on a display of its own: its output and exit code.
# Usage: suite.sh <test program>
source "$(dirname "$0")/wine.sh"

program=${1:-}
[ -f "$program" ] || e2e_fail "usage: $0 <test program>"
wine_start_display 1024x768
(cd "$(dirname "$program")" && exec "$WINE" "$(basename "$program")")
