// SPDX-License-Identifier: MIT
#include "Tokens.h"

#include "InputError.h"

namespace makemidi {

namespace {

// Walks a line once from left to right, skipping blanks and cutting it into words and quoted texts
// until a word starts with '#' or the line ends. IsSpace counts a carriage return as blank, so a
// CRLF line end does not stick to the last word.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::vector<Token> SplitTokens(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && IsSpace(line[at])) {
            ++at;
        }
        if (at == line.size() || line[at] == '#') {
            return tokens;
        }
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                throw InputError("a quoted text is not closed");
            }
            tokens.push_back({std::string(line.substr(at + 1, close - at - 1)), true});
            at = close + 1;
        } else {
            const std::size_t start = at;
            // Only a blank ends a word, so a quote or '#' inside one is kept as text.
            while (at < line.size() && !IsSpace(line[at])) {
                ++at;
            }
            tokens.push_back({std::string(line.substr(start, at - start)), false});
        }
    }
}

} // namespace makemidi
