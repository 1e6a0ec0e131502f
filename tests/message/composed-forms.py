#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes, from Python's own Unicode data, every text of one or more code points whose NFC is
# a single character other than itself, as "INPUT... : COMPOSED" in hexadecimal: the
# decomposed form of each composed character, and each character that NFC replaces. The
# message tests keep those whose composed character the font has.
import sys
import unicodedata

forms = set()
for code in range(0x110000):
    if 0xD800 <= code <= 0xDFFF:
        continue
    c = chr(code)
    composed = unicodedata.normalize("NFC", c)
    if len(composed) == 1:
        forms |= {(text, composed) for text in (c, unicodedata.normalize("NFD", c)) if text != composed}
with open(sys.argv[1], "w", encoding="ascii") as out:
    out.write(f"# Unicode {unicodedata.unidata_version}\n")
    for text, composed in sorted(forms):
        out.write(" ".join(f"{ord(t):X}" for t in text) + f" : {ord(composed):X}\n")
