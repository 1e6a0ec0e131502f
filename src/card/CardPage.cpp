// SPDX-License-Identifier: MIT
#include "CardPage.h"

namespace tavrocard {
namespace {

// Writes a message into a greeting page's meta element. The text is percent-encoded, so it cannot
// contain the quote that ends the attribute, and the same character test that drives the encoding
// later recognises where an existing message stops.
bool Unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string PercentEncoded(std::string_view text) {
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // Made unsigned so that bytes above 0x7F index Hex correctly: 0xC3 gives C and 3, hence
        // %C3, where a negative char would index outside the table.
        const auto byte = static_cast<unsigned char>(c);
        if (Unreserved(c)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0xF];
        }
    }
    return encoded;
}

std::string PageWithMessage(std::string page, std::string_view text) {
    const auto place = page.find(MessagePlace);
    const std::string element = std::string(MessagePlace) + "\">";
    if (place == std::string::npos || page.find(MessagePlace, place + 1) != std::string::npos) {
        throw CardError("not the greeting's page: it has " +
                        std::string(place == std::string::npos ? "no" : "more than one") + " " +
                        element);
    }
    const auto content = place + MessagePlace.size();
    auto end = content;
    while (end < page.size() && (Unreserved(page[end]) || page[end] == '%')) {
        ++end;
    }
    // The scan may stop at the page's very end; compare accepts that position and simply finds no
    // match, so a truncated page throws CardError.
    if (page.compare(end, 2, "\">") != 0) {
        throw CardError("not the greeting's page: its " + element +
                        " holds more than a percent-encoded message");
    }
    page.replace(content, end - content, PercentEncoded(text));
    return page;
}

} // namespace tavrocard
