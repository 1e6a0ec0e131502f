// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace message {

// A personal message for the sky of the picture.
struct Message {
    std::vector<std::u32string> lines; // one or two; none: no message

    [[nodiscard]] bool Empty() const { return lines.empty(); }
};

// Reads a message as a person writes it: UTF-8 text, an accent typed apart from its letter
// joined to it where the font has the accented letter, a line broken by a newline (or CR LF) or
// by " / ", the spaces at either end of a line left out, and empty lines before the first and
// after the last dropped; nothing left means no message. Throws MessageError, in English,
// for text that is not UTF-8, more than two lines, a character the font has no glyph for,
// or a line too long for the sky.
Message ReadMessage(std::string_view text);

// The characters of each line as ReadMessage counts them, the empty lines at either end kept,
// so that a writer's line is found by its place in the text. Throws MessageError for text
// that is not UTF-8.
std::vector<std::size_t> LineLengths(std::string_view text);

} // namespace message
