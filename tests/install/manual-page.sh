#!/bin/bash
# SPDX-License-Identifier: MIT
# An installed manual page renders without a warning, in ASCII and in UTF-8, and says what
# the program is, where it finds its tune (or page) and its exit codes: for tavro its two
# French boxes, its line when there is no display and its bare synopsis, for tavro-record
# every option, format and an example, for tavro-card its message's rules and an example.
# usage: manual-page.sh <installed tavro.6.gz, tavro-record.6.gz or tavro-card.6.gz>
#        <installed data folder>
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
installed=$data_folder/music.mid
if [ "$(basename "$page")" = tavro-record.6.gz ]; then
    sections=(NAME SYNOPSIS DESCRIPTION OPTIONS FILES 'EXIT STATUS' EXAMPLES)
    phrases=('tavro-record - record the New-Year greeting' --seed --seconds --scale --fps
        --no-music --message .mp4 .webm .gif 'tavro-record greeting.mp4'
        "tavro-record --message 'Bonne année / à tous !' voeux.mp4")
elif [ "$(basename "$page")" = tavro-card.6.gz ]; then
    sections=(NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' EXAMPLES)
    phrases=('tavro-card - write the New-Year greeting as a web page' --message --page
        'up to 61 characters' 'é è ê ë à â ç î ï ô ù û ü ÿ ß' 'œ Œ € ‘ ’'
        "tavro-card --message 'Bonne année, Élodie ! / Gros bisous à tous' carte.html")
    installed=$data_folder/tavro.html
else
    sections=(NAME SYNOPSIS DESCRIPTION FILES 'EXIT STATUS' DIAGNOSTICS)
    phrases=('tavro - a New-Year greeting' 'Bonne année !' "Erreur de l'application"
        'tavro.html#message=Bonne%20ann%C3%A9e%20!%0A%C3%80%20tous'
        'TAVRO pour WINDOWS 95/NT !' 'Exception EMCIDeviceError dans le module tavro à'
        "tavro: aucun écran disponible (DISPLAY), la fenêtre ne peut pas s'ouvrir")
    grep -qx ' *tavro' <<<"$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$text")" ||
        fail "the synopsis shows arguments"
fi
for line in "${sections[@]}"; do
    grep -qx "$line" <<<"$text" || fail "no section $line"
done
for words in "${phrases[@]}" "$installed"; do
    grep -qF -- "$words" <<<"$text" || fail "the page does not say \"$words\""
done
