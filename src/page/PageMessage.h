// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace page {

// A message the page holds for the sky, named as the console names it.
struct OfferedMessage {
    std::string whose; // "the fragment's message", "the card's message"
    std::string bytes; // percent-decoded
};

// What the page offers the program to write, the fragment's message= first, then the message
// built into the page (a card's); an empty built-in one is none. leftOut: one was there but
// not percent-encoded, which the console has been told.
struct OfferedMessages {
    std::vector<OfferedMessage> offers;
    bool leftOut = false;
};
OfferedMessages PageMessages();

} // namespace page
