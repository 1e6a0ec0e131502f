// SPDX-License-Identifier: MIT
#include "CardPage.h"

namespace tavrocard {

// Builds a message into a page by percent-encoding its bytes and inserting them into the page's
// single empty placeholder. Encoding works byte by byte, so a two-byte UTF-8 character such as C3
// A9 becomes %C3%A9. The output has no quotes or angle brackets, so the text cannot end the
// attribute it is put in.
std::string PercentEncoded(std::string_view text) {
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte above 0x7F could give a negative index
        // into Hex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~') {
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
    if (place == std::string::npos || page.find(MessagePlace, place + 1) != std::string::npos) {
        throw CardError("not the greeting's page, or one with a message already: it has " +
                        std::string(place == std::string::npos ? "no" : "more than one") + " " +
                        std::string(MessagePlace));
    }
    const auto content = place + MessagePlace.size() - 2; // between the quotes
    page.insert(content, PercentEncoded(text));
    return page;
}

} // namespace tavrocard
