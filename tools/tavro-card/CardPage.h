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

// The page's place for a message built in: its one message meta element, empty as the build
// makes the page. The page reads the content as it reads the fragment's message=.
inline constexpr std::string_view MessagePlace = R"(<meta name="tavro-message" content="">)";

// `text` as the page's URLs carry it: UTF-8 with every byte but A-Z a-z 0-9 - . _ ~ written
// as %XX.
std::string PercentEncoded(std::string_view text);

// The greeting's page with `text` in its message place. Throws CardError for a page without
// that place (or with more than one, or with a message in it already).
std::string PageWithMessage(std::string page, std::string_view text);

} // namespace tavrocard
