#!/bin/bash
# The installed manual page renders without a warning, in ASCII and in UTF-8, and says what
# the program is, where it finds its tune, its exit codes and its two French boxes.
# usage: manual-page.sh <installed tavro.6.gz> <installed data folder>
set -eu
page=$1
data_folder=$2
fail() {
    echo "manual-page: $*" >&2
    exit 1
}

for locale in C C.UTF-8; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man cannot render $page in the $locale locale: $warnings"
    [ -z "$warnings" ] || fail "man warns in the $locale locale:"$'\n'"$warnings"
done

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page")
for line in NAME SYNOPSIS DESCRIPTION FILES 'EXIT STATUS' DIAGNOSTICS; do
    grep -qx "$line" <<<"$text" || fail "no section $line"
done
for words in 'tavro - a New-Year greeting' 'Bonne année !' "$data_folder/music.mid" \
    "Erreur de l'application" 'TAVRO pour WINDOWS 95/NT !' \
    'Exception EMCIDeviceError dans le module tavro à'; do
    grep -qF -- "$words" <<<"$text" || fail "the page does not say \"$words\""
done
grep -qx ' *tavro' <<<"$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$text")" ||
    fail "the synopsis shows arguments"
