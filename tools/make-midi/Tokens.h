#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace makemidi {

struct Token {
    std::string text;    // without the quotes of a quoted text
    bool quoted = false; // was written "like this"
};

// The words of one line, split at spaces and tabs. '#' starts a comment outside quotes;
// a quoted text is one token and may hold spaces and '#'. Throws InputError for a
// quote that is not closed.
std::vector<Token> SplitTokens(std::string_view line);

} // namespace makemidi
