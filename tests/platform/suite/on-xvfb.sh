#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a test program on an X server of its own (Xvfb, with openbox managing its windows), as
# the program meets a desktop: usage: on-xvfb.sh PROGRAM [ARGUMENTS...]
source "$(dirname "$0")/../../e2e/lib.sh"

e2e_require_tools Xvfb xdpyinfo openbox xprop
e2e_start_display
e2e_start_window_manager
export QT_QPA_PLATFORM=xcb
"$@"
