// SPDX-License-Identifier: MIT
#include "Utf8.h"

#include "MessageError.h"

#include <cstdio>

namespace message {
namespace {

// at counts from 0 and must lie inside text; the sentence counts bytes from 1.
[[noreturn]] void NotUtf8(std::string_view text, std::size_t at) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[at]));
    throw MessageError(MessageError::Reason::NotUtf8, "the message is not UTF-8 text: byte " +
                                                          std::to_string(at + 1) + " (" + byte +
                                                          ") starts or continues no character");
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string decoded;
    // Each code point takes at least one byte, so the byte count is enough room for the whole
    // result.
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0; // the smallest code point this length may carry
        if (lead < 0x80) {
            decoded.push_back(lead);
            ++i;
            continue;
        }
        // The lead byte gives the length and the top bits of c. C0 and C1 could only begin
        // overlong forms, and F5 and above only values past U+10FFFF, so they are refused below
        // along with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1Fu, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0Fu, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07u, least = 0x10000;
        } else {
            NotUtf8(text, i);
        }
        for (std::size_t k = 1; k < length; ++k) {
            // A sequence cut short by the end of the text has no wrong byte to name, so its lead
            // is named; otherwise the byte that fails to continue it is.
            if (i + k >= text.size()) {
                NotUtf8(text, i);
            }
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                NotUtf8(text, i + k);
            }
            // Each continuation byte adds six bits: for C3 A9, c goes from 3 to 3 * 64 + 0x29 =
            // 0xE9, "é".
            c = c << 6 | (next & 0x3Fu);
        }
        // Well-formed bytes can still carry a forbidden value: E0 9F BF gives 0x7FF, below the
        // 0x800 of three bytes; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            NotUtf8(text, i);
        }
        decoded.push_back(c);
        i += length;
    }
    return decoded;
}

std::string DescribeCharacter(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    // Control characters are described in words, as printing them raw could break up the error
    // text.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        return std::string(name) + " (a control character)";
    }
    return std::string(name) + " \"" + EncodeUtf8({&c, 1}) + "\"";
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        // The number of continuation bytes picks the lead's marker bits and the shift. U+20AC
        // needs two: the lead is E0 | 2 = E2, then the loop adds 82 and AC, highest bits first.
        const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        constexpr unsigned char Lead[] = {0, 0xC0, 0xE0, 0xF0};
        bytes += static_cast<char>(Lead[continuations] | (c >> (6 * continuations)));
        for (int i = continuations - 1; i >= 0; --i) {
            bytes += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
        }
    }
    return bytes;
}

} // namespace message
