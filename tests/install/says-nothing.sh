#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a validator that prints only complaints: passes when it succeeds and says nothing.
# usage: says-nothing.sh <command> [arguments...]
output=$("$@" 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$output" ] && exit 0
printf '%s (exit %s):\n%s\n' "$*" "$status" "$output" >&2
exit 1
