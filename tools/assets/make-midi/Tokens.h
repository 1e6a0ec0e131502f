// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace makemidi {

struct Token {
    std::string text;    // without the quotes of a quoted text
    bool quoted = false; // was written "like this"
};

// The words of one line, split at spaces and tabs. A word starting with '#' starts a
// comment (F#4 is a word); a quoted text is one token and may hold spaces and '#'. Throws
// InputError for a quote that is not closed.
std::vector<Token> SplitTokens(std::string_view line);

} // namespace makemidi
