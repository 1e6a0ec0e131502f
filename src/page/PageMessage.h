// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace page {

// What the page asks the program to write: the bytes of its fragment's message= or, without
// one, of the message built into the page (a card's); none when neither has one. A built-in
// message that is not percent-encoded is told on the console and left out.
std::optional<std::string> PageMessage();

} // namespace page
