// SPDX-License-Identifier: MIT
// What the page's composer asks the program while a person writes a card: how the text reads
// as a message, and the card the page makes of itself. The same code as tavro-card's, so that
// both refuse the same texts and write the same bytes.
#include "CardPage.h"
#include "GreetingPage.h"
#include "message/Message.h"
#include "message/MessageError.h"
#include "message/SkyLayout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>
#include <string>
#include <utility>

namespace {

const char* ReasonName(message::MessageError::Reason reason) {
    switch (reason) {
    case message::MessageError::Reason::NotUtf8:
        return "NotUtf8";
    case message::MessageError::Reason::TooManyLines:
        return "TooManyLines";
    case message::MessageError::Reason::NoGlyph:
        return "NoGlyph";
    case message::MessageError::Reason::TooLong:
        break;
    }
    return "TooLong";
}

} // namespace

extern "C" {

// JSON: {"fit": characters a line holds, "length": those of the line the caret is on (the
// line of the text before the caret), "encoded": the text as a fragment or a card carries it,
// "problem": null or {"reason", "number", "character"} (see MessageError)}. Valid until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* tavro_composer_report(const char* text, const char* beforeCaret) {
    static std::string report;
    const std::size_t fit = message::CharactersThatFit();
    std::size_t length = 0;
    std::string problem = "null";
    try {
        const auto lines = message::LineLengths(text);
        const auto caretLine = message::LineLengths(beforeCaret).size() - 1;
        length = caretLine < lines.size() ? lines[caretLine] : 0;
        (void)message::ReadMessage(text);
    } catch (const message::MessageError& e) {
        problem = std::string(R"({"reason":")") + ReasonName(e.Why()) + R"(","number":)" +
                  std::to_string(e.Number()) + R"(,"character":)" +
                  std::to_string(static_cast<std::uint32_t>(e.Character())) + "}";
    }
    report = R"({"fit":)" + std::to_string(fit) + R"(,"length":)" + std::to_string(length) +
             R"(,"encoded":")" + tavrocard::PercentEncoded(text) + R"(","problem":)" + problem +
             "}";
    return report.c_str();
}

// The card: the page's size bytes with text in its message place, in memory the caller frees,
// its size in cardSize; null when the page is no greeting's of this build (as tavro-card
// checks it), the reason on the console.
EMSCRIPTEN_KEEPALIVE char* tavro_composer_card(const char* page, std::size_t size, const char* text,
                                               std::size_t* cardSize) {
    try {
        std::string greeting(page, size);
        tavrocard::CheckGreetingPage(greeting, TAVRO_VERSION);
        const std::string card = tavrocard::PageWithMessage(std::move(greeting), text);
        auto* bytes = static_cast<char*>(std::malloc(card.size()));
        if (bytes != nullptr) {
            std::memcpy(bytes, card.data(), card.size());
            *cardSize = card.size();
        }
        return bytes;
    } catch (const tavrocard::CardError& e) {
        std::fprintf(stderr, "tavro: no card: this page is %s\n", e.what());
    }
    return nullptr;
}

} // extern "C"
