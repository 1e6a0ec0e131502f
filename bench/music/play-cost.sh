#!/bin/sh
# SPDX-License-Identifier: MIT
# Peak memory and CPU of playing a tune through TMediaPlayer into a PulseAudio null sink.
# Usage: bench/music/play-cost.sh BUILD_DIR [FILE] [SECONDS]   (target: at most 3 % of a core)
set -eu
build=${1:?build folder}
file=${2:-/usr/share/games/openttd/baseset/openmsx/linns_basket.mid}
seconds=${3:-30}

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
unset PULSE_SERVER
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=nullsink" 2>/dev/null
trap 'kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")"; rm -rf "$XDG_RUNTIME_DIR"' EXIT

/usr/bin/time -v "$build/tools/assets/play-midi/play-midi" "$file" "$seconds" 2>"$XDG_RUNTIME_DIR/time.txt"
grep -E "Percent of CPU|Maximum resident|Elapsed|User time|System time" "$XDG_RUNTIME_DIR/time.txt"
