// SPDX-License-Identifier: MIT
#include "Template.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace makepage {
namespace {

// Fills @NAME@ placeholders in a page template and guards text meant for script or style elements.
// FillTemplate scans from left to right, copying plain text and values to the page and recording
// the names it met, then holds that record against the supplied values. It does not call
// CheckInlineable, so a caller has to check each inlined text before filling.
bool IsNameCharacter(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0 ||
           std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string FillTemplate(const std::string& text,
                         const std::map<std::string, std::string>& values) {
    std::string page;
    std::set<std::string> used;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('@', at);
        if (open == std::string::npos) {
            break;
        }
        std::size_t close = open + 1;
        while (close < text.size() && IsNameCharacter(text[close])) {
            ++close;
        }
        // Scanning resumes at `close`, not after it, since that character may itself open a
        // placeholder: in "@@X@" the first @ is copied as text and the second still starts @X@.
        if (close == open + 1 || close == text.size() || text[close] != '@') {
            // A lone @ (an e-mail address, a CSS at-rule) is text.
            page.append(text, at, close - at);
            at = close;
            continue;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto value = values.find(name);
        if (value == values.end()) {
            throw TemplateError("no value for @" + name + "@");
        }
        page.append(text, at, open - at);
        page += value->second;
        used.insert(name);
        at = close + 1;
    }
    page.append(text, std::min(at, text.size()), std::string::npos);
    for (const auto& [name, value] : values) {
        if (used.count(name) == 0) {
            throw TemplateError("the template has no @" + name + "@");
        }
    }
    return page;
}

// The text is lowered first because HTML matches tag names in any case. The patterns stop before
// the ">", as "</script >" ends the element too.
void CheckInlineable(const std::string& name, const std::string& text) {
    const std::string lowered = Lowered(text);
    for (const char* end : {"</script", "</style", "<!--"}) {
        if (lowered.find(end) != std::string::npos) {
            throw TemplateError(name + " holds \"" + end + "\", which would break its element");
        }
    }
}

} // namespace makepage
