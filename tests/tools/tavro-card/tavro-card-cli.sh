#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs tavro-card as a user would, on a page that has the greeting's place for a message: the
# card it writes, and the bad input it refuses without writing anything.
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../../lib/cli.sh
source "$(dirname "$0")/../../lib/cli.sh"

place='<meta name="tavro-message" content="">'
# The greeting's marks: its build's version, and a program (WebAssembly's start in base64).
version=$("$tool" --version | cut -d' ' -f2)
greeting() { # VERSION-MARK
    printf '<!DOCTYPE html>\n<head>\n%s\n%s\n</head>\n<body>caf\303\251<script>start("AGFzbQEAAAABBQ==");</script></body>\n' \
        "$place" "$1"
}
greeting "<meta name=\"tavro-version\" content=\"$version\">" >"$work/page.html"

# The message goes into the place percent-encoded, and nothing else of the page changes.
expect_exit 0 "a card" --page "$work/page.html" --message $'Bonne ann\303\251e !\n\302\253 Joyeux No\303\253l \302\273' "$work/card.html"
want='<meta name="tavro-message" content="Bonne%20ann%C3%A9e%20%21%0A%C2%AB%20Joyeux%20No%C3%ABl%20%C2%BB">'
grep -qF "$want" "$work/card.html" || fail "the card's message: $(grep tavro-message "$work/card.html")"
[ "$(sed "s|$want|$place|" "$work/card.html")" = "$(cat "$work/page.html")" ] ||
    fail "the card differs from the page elsewhere than in its message"
[ -s "$work/err" ] && fail "a good card printed: $(cat "$work/err")"
expect_exit 0 "a card with the options after" "$work/slash.html" --message="A / B" --page="$work/page.html"
grep -qF 'content="A%20%2F%20B"' "$work/slash.html" || fail "--message=: $(grep tavro-message "$work/slash.html")"
# An empty message is no message: the page as it is.
expect_exit 0 "an empty message" --page "$work/page.html" --message "" "$work/empty.html"
cmp -s "$work/empty.html" "$work/page.html" || fail "an empty message changed the page"

# Bad input: exit 2, the reason and the usage on stderr, nothing written.
check_refused() { # description expected-text args...
    local what=$1 text=$2
    shift 2
    expect_exit 2 "$what" "$@"
    grep -qF -- "$text" "$work/err" || fail "$what: said $(head -1 "$work/err")"
    grep -q '^usage: tavro-card ' "$work/err" || fail "$what: no usage line"
    [ ! -e "$work/bad.html" ] || { fail "$what: wrote the card"; rm -f "$work/bad.html"; }
}
long=$(printf 'W%.0s' $(seq 62))
check_refused "three lines" "the message has 3 lines; the sky holds one or two" \
    --page "$work/page.html" --message $'a\nb\nc' "$work/bad.html"
check_refused "a line too long" "line 1 is too long for the sky: 62 characters where at most 61 fit" \
    --page "$work/page.html" --message "$long" "$work/bad.html"
check_refused "a character the font lacks" $'the message\'s font has no U+2603 "\342\230\203"' \
    --page "$work/page.html" --message $'Joyeux \342\230\203' "$work/bad.html"
check_refused "Latin-1, not UTF-8" "the message is not UTF-8 text: byte 4 (0xE9)" \
    --page "$work/page.html" --message $'caf\351' "$work/bad.html"
check_refused "no message" "--message TEXT is needed" --page "$work/page.html" "$work/bad.html"
check_refused "no card" "expected one OUT.html" --page "$work/page.html" --message hi
check_refused "two cards" "expected one OUT.html" --page "$work/page.html" --message hi \
    "$work/bad.html" "$work/bad2.html"
printf '<html>no place</html>\n' >"$work/other.html"
check_refused "not the greeting's page" "is not the greeting's page" \
    --page "$work/other.html" --message hi "$work/bad.html"
# Only the greeting's page of this build: the program in it and its build's version.
printf '%s' "$place" >"$work/fake.html"
check_refused "a page of only the message's place" "fake.html is not the greeting's page: it holds no program of the greeting" \
    --page "$work/fake.html" --message hi "$work/bad.html"
greeting "" >"$work/unmarked.html"
check_refused "a page without the version mark" 'unmarked.html is not the greeting'"'"'s page: it has no <meta name="tavro-version"' \
    --page "$work/unmarked.html" --message hi "$work/bad.html"
greeting '<meta name="tavro-version" content="0.0.1">' >"$work/older.html"
check_refused "another build's page" "older.html is the page of tavro 0.0.1, and this is tavro-card $version: a card is made from the page of the same build" \
    --page "$work/older.html" --message hi "$work/bad.html"
# A card made from a card: its message replaced, the same card as one made from the page.
expect_exit 0 "a card made from a card" --page "$work/card.html" --message hi "$work/again.html"
expect_exit 0 "the same card from the page" --page "$work/page.html" --message hi "$work/hi.html"
cmp -s "$work/again.html" "$work/hi.html" || fail "a card of a card differs from a card of the page"
sed 's/content="">/content="<b>">/' "$work/page.html" >"$work/markup.html"
check_refused "a message place holding markup" "holds more than a percent-encoded message" \
    --page "$work/markup.html" --message hi "$work/bad.html"
[ ! -e "$work/bad2.html" ] || fail "two cards: wrote one"

# A page that cannot be read, or a card over its own page: exit 1 and the page kept.
expect_exit 1 "no page" --page "$work/none.html" --message hi "$work/bad.html"
grep -q "cannot read" "$work/err" || fail "no page: said $(head -1 "$work/err")"
cp "$work/page.html" "$work/kept.html"
expect_exit 1 "over its own page" --page "$work/page.html" --message hi "$work/page.html"
cmp -s "$work/page.html" "$work/kept.html" || fail "the card was written over its page"
[ ! -e "$work/bad.html" ] || fail "a failed run wrote the card"

# Into a pipe, straight through: /dev/stdout and "-" get the card a file gets. An empty name
# is refused as the usage it is.
for out in /dev/stdout -; do
    (cd "$work" && "$tool" --page page.html --message hi "$out" 2>err | cat >piped.html)
    expect_exit 0 "the same card into a file" --page "$work/page.html" --message hi "$work/hi.html"
    cmp -s "$work/piped.html" "$work/hi.html" || fail "a card into $out: not the file's card"
done
[ -e "$work/-" ] && fail "a card into - made a file named -"
expect_exit 2 "an empty name" --page "$work/page.html" --message hi ''
[ "$(head -1 "$work/err")" = "tavro-card: empty output name" ] || fail "an empty name: said $(head -1 "$work/err")"

# A page that never ends is refused at its cap, quickly and in little memory; a FIFO no
# program writes into, after a wait.
capped --page /dev/zero --message hi "$work/bad.html" 2>"$work/err"
[ $? -eq 1 ] || fail "a page of /dev/zero: $(head -c 300 "$work/err")"
grep -qx "tavro-card: cannot read /dev/zero: more than 16 MiB, too much for the greeting's page" "$work/err" ||
    fail "a page of /dev/zero: said $(head -1 "$work/err")"
mkfifo "$work/silent.html"
timeout 30 "$tool" --page "$work/silent.html" --message hi "$work/bad.html" 2>"$work/err"
[ $? -eq 1 ] || fail "a FIFO without a writer: $(head -c 300 "$work/err")"
grep -q "^tavro-card: cannot read $work/silent.html: nothing came from it in " "$work/err" ||
    fail "a FIFO without a writer: said $(head -1 "$work/err")"
[ ! -e "$work/bad.html" ] || fail "a page that could not be read gave a card"

# --help and --version: on stdout, exit 0.
expect_exit 0 "--help" --help
grep -q '^usage: tavro-card --message TEXT' "$work/out" || fail "--help: $(cat "$work/out")"
expect_exit 0 "--version" --version
grep -qE '^tavro-card [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version: $(cat "$work/out")"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "tavro-card: all checks passed"
