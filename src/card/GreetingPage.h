// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tavrocard {

// The marks that tell the greeting's page from any other HTML, as make-page writes them: the
// version of the build that made it, and the program it holds, WebAssembly quoted in base64
// (a module starts "\0asm" and its version 1, whose base64 begins AGFzbQEAAAA).
inline constexpr std::string_view VersionMark = R"(<meta name="tavro-version" content=")";
inline constexpr std::string_view ProgramMark = R"("AGFzbQEAAAA)";

// Throws CardError ("not the greeting's page: ...", "the page of tavro X, ...") unless `page`
// holds the greeting's program and the mark of `version`: a card is made from the page of
// the same build, whose program reads the message the way this build writes it.
void CheckGreetingPage(std::string_view page, std::string_view version);

} // namespace tavrocard
