// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace message {

// Why a text cannot be written in the sky, in a sentence for the person who wrote it, and in
// parts for a page that says it in its own words.
class MessageError : public std::runtime_error {
public:
    enum class Reason { NotUtf8, TooManyLines, NoGlyph, TooLong };

    // number: the count of lines (TooManyLines) or the line, from 1 (TooLong); character: the
    // one the font lacks (NoGlyph).
    MessageError(Reason reason, const std::string& what, std::size_t number = 0,
                 char32_t character = 0)
        : std::runtime_error(what), reason_(reason), number_(number), character_(character) {}

    [[nodiscard]] Reason Why() const { return reason_; }
    [[nodiscard]] std::size_t Number() const { return number_; }
    [[nodiscard]] char32_t Character() const { return character_; }

private:
    Reason reason_;
    std::size_t number_;
    char32_t character_;
};

} // namespace message
