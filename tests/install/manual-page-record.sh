#!/bin/bash
# The recorder's installed manual page renders without a warning, in ASCII and in UTF-8, and
# names every option of the usage line, the formats, where the tune is found and the exits.
# usage: manual-page-record.sh <installed tavro-record.6.gz> <installed data folder>
set -eu
page=$1
data_folder=$2
fail() {
    echo "manual-page-record: $*" >&2
    exit 1
}

for locale in C C.UTF-8; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man cannot render $page in the $locale locale: $warnings"
    [ -z "$warnings" ] || fail "man warns in the $locale locale:"$'\n'"$warnings"
done

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page")
for line in NAME SYNOPSIS DESCRIPTION OPTIONS FILES 'EXIT STATUS' EXAMPLES; do
    grep -qx "$line" <<<"$text" || fail "no section $line"
done
for words in 'tavro-record - record the New-Year greeting' --seed --seconds --scale --fps \
    --no-music .mp4 .webm .gif "$data_folder/music.mid" 'tavro-record greeting.mp4'; do
    grep -qF -- "$words" <<<"$text" || fail "the page does not say \"$words\""
done
