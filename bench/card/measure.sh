#!/bin/sh
# SPDX-License-Identifier: MIT
# The card maker's time to write a card of the whole page (about 2.6 MB), measured with
# hyperfine: tavro-card of a release build on the web build's page.
# usage: bench/card/measure.sh [RELEASE_BUILD] [PAGE]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build/release"}
page=${2:-"$root/build/web/tavro.html"}
tool="$build/tools/tavro-card/tavro-card"
[ -x "$tool" ] || { echo "measure: build the tavro-card target in $build first" >&2; exit 1; }
[ -f "$page" ] || { echo "measure: no page at $page: make web first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
message=$(printf 'Bonne ann\303\251e, \303\211lodie ! / Gros bisous \303\240 tous')
hyperfine --warmup 3 --runs 30 --export-markdown "$work/table.md" \
    "$tool --page $page --message '$message' $work/card.html"
cat "$work/table.md"
