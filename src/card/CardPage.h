// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tavrocard {

class CardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The start of the page's place for a message built in: its one message meta element, whose
// content is empty as the build makes the page and percent-encoded in a card. The page reads
// the content as it reads the fragment's message=.
inline constexpr std::string_view MessagePlace = R"(<meta name="tavro-message" content=")";

// `text` as the page's URLs carry it: UTF-8 with every byte but A-Z a-z 0-9 - . _ ~ written
// as %XX.
std::string PercentEncoded(std::string_view text);

// The greeting's page, or a card, with `text` in its message place, in place of any message
// there. Throws CardError for a page without that place, with more than one, or with one
// whose content is not percent-encoded text.
std::string PageWithMessage(std::string page, std::string_view text);

} // namespace tavrocard
