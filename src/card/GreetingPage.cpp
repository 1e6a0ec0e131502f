// SPDX-License-Identifier: MIT
#include "GreetingPage.h"

#include "CardPage.h"

#include <string>

namespace tavrocard {

// The program is looked for before the version, so other HTML is refused as no greeting page at
// all, and a version mismatch is reported only for a page that carries both marks.
void CheckGreetingPage(std::string_view page, std::string_view version) {
    if (page.find(ProgramMark) == std::string_view::npos) {
        throw CardError("not the greeting's page: it holds no program of the greeting");
    }
    const auto mark = page.find(VersionMark);
    if (mark == std::string_view::npos) {
        throw CardError("not the greeting's page: it has no " + std::string(VersionMark) +
                        "...\">");
    }
    const auto start = mark + VersionMark.size();
    const auto end = page.find('"', start);
    // The version is the text up to the next quote. With no closing quote the count is 0, so made
    // is empty.
    const std::string_view made =
        page.substr(start, end == std::string_view::npos ? 0 : end - start);
    // The match is exact, character for character: "1.2" and "1.2.0" differ.
    if (made != version) {
        throw CardError("the page of tavro " + std::string(made) + ", and this is tavro-card " +
                        std::string(version) + ": a card is made from the page of the same build");
    }
}

} // namespace tavrocard
