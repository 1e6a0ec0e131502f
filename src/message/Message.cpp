// SPDX-License-Identifier: MIT
#include "Message.h"

#include "Composition.h"
#include "MessageError.h"
#include "SkyLayout.h"
#include "Utf8.h"
#include "assets/MessageFont.h"

namespace message {
namespace {

// The text's lines as written, each without the spaces at its ends, empty ones kept.
std::vector<std::u32string> WrittenLines(const std::u32string& text) {
    // One line exists from the start, so lines.back() is valid at once, and an empty text gives
    // one empty line.
    std::vector<std::u32string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR right before LF is dropped; a lone CR stays in its line as a character.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
            continue; // the newline that follows breaks the line
        }
        if (text[i] == U'\n') {
            lines.emplace_back();
        } else if (text.compare(i, 3, U" / ") == 0) {
            // With the loop's own step, i passes all three characters, so "a / b" gives "a" and
            // "b". A second slash needs its own space before it: "a / / b" gives "a" and "/ b".
            lines.emplace_back();
            i += 2;
        } else {
            lines.back().push_back(text[i]);
        }
    }
    for (auto& line : lines) {
        // A line of spaces alone has no first character to cut from, so it becomes empty here. For
        // "  ab " first is 2 and the last is 3, which keeps 2 characters.
        const auto first = line.find_first_not_of(U' ');
        line = first == std::u32string::npos
                   ? std::u32string()
                   : line.substr(first, line.find_last_not_of(U' ') - first + 1);
    }
    return lines;
}

// Only the outer empty lines go. One in the middle stays and counts: "a", an empty line and "b"
// are three lines, more than ReadMessage takes.
std::vector<std::u32string> SplitLines(const std::u32string& text) {
    std::vector<std::u32string> lines = WrittenLines(text);
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    std::size_t leading = 0;
    while (leading < lines.size() && lines[leading].empty()) {
        ++leading;
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(leading));
    return lines;
}

} // namespace

Message ReadMessage(std::string_view text) {
    // Accents are joined before anything is counted or looked up, so "e" U+0301 is one character
    // with one glyph.
    Message message{SplitLines(ComposeAccents(DecodeUtf8(text)))};
    if (message.lines.size() > MaxLines) {
        throw MessageError(MessageError::Reason::TooManyLines,
                           "the message has " + std::to_string(message.lines.size()) +
                               " lines; the sky holds one or two",
                           message.lines.size());
    }
    for (const auto& line : message.lines) {
        for (const char32_t c : line) {
            // ForEachMessagePixel reads font.height rows of every glyph without checking, so no
            // character with an empty glyph may get past here.
            if (assets::MessageFont().Glyph(c).empty()) {
                throw MessageError(MessageError::Reason::NoGlyph,
                                   "the message's font has no " + DescribeCharacter(c), 0, c);
            }
        }
    }
    const std::size_t fit = CharactersThatFit();
    for (std::size_t i = 0; i < message.lines.size(); ++i) {
        if (message.lines[i].size() > fit) {
            throw MessageError(MessageError::Reason::TooLong,
                               "line " + std::to_string(i + 1) + " is too long for the sky: " +
                                   std::to_string(message.lines[i].size()) +
                                   " characters where at most " + std::to_string(fit) + " fit",
                               i + 1);
        }
    }
    return message;
}

std::vector<std::size_t> LineLengths(std::string_view text) {
    std::vector<std::size_t> lengths;
    for (const auto& line : WrittenLines(ComposeAccents(DecodeUtf8(text)))) {
        lengths.push_back(line.size());
    }
    return lengths;
}

} // namespace message
