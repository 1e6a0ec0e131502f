// SPDX-License-Identifier: MIT
// Reading what a person wrote: UTF-8, lines, the font's characters, the sky's width.
#include "message/Message.h"

#include "message/MessageError.h"
#include "message/SkyLayout.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using message::MessageError;
using message::ReadMessage;

namespace {

// Gives ReadMessage byte strings and checks either the lines it returns or the text of its
// MessageError, and at the end checks the font's range of characters. Refusals go through ErrorOf,
// so a test can compare wording without handling exceptions itself. Utf8 turns char32_t text into
// bytes for tests that count characters; it writes one to three bytes each, so its input must stay
// at or below U+FFFF.
std::string Utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For é, U+00E9, the top bits are 3 and give 0xC3, and the low six bits are 0x29 and
            // give 0xA9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Text between two letters, so that neither end's spaces are trimmed nor an accent has
// nothing before it.
std::u32string Framed(std::u32string_view inner) {
    std::u32string framed(1, U'x');
    framed.append(inner);
    framed.push_back(U'x');
    return framed;
}

std::string ErrorOf(const std::string& text) {
    try {
        (void)ReadMessage(text);
    } catch (const MessageError& e) {
        return e.what();
    }
    // This text matches none of the expected messages, so a refusal that does not happen shows up
    // as a failed comparison.
    return "(no error)";
}

} // namespace

TEST(ReadMessage, BreaksLinesAtNewlinesAndSlashesAndTrimsTheirEnds) {
    struct Case {
        std::string text;
        std::vector<std::u32string> lines;
    };
    // The literals are split after \xa9 because a hex escape has no length limit and would take
    // the following "e" as another digit.
    const std::vector<Case> cases = {
        {"Bonne ann\xc3\xa9"
         "e !",
         {U"Bonne année !"}},
        {"Bonne ann\xc3\xa9"
         "e\nJoyeux No\xc3\xabl",
         {U"Bonne année", U"Joyeux Noël"}},
        {"Bonne ann\xc3\xa9"
         "e / Joyeux No\xc3\xabl",
         {U"Bonne année", U"Joyeux Noël"}},
        {"A\r\nB", {U"A", U"B"}},
        {"  A  /  B  ", {U"A", U"B"}},
        {"1/2 et 3 /4", {U"1/2 et 3 /4"}}, // a slash is a break only between spaces
        {"\n\nA\n\n", {U"A"}},
        {" / A / ", {U"A"}},
        {"", {}},
        {"   ", {}},
        {"\n / \n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadMessage(c.text).lines, c.lines) << c.text;
    }
}

TEST(ReadMessage, RefusesTextThatIsNotUtf8NamingTheByte) {
    // Positions count from 1. A sequence that is cut short, overlong or out of range is named by
    // its first byte, while in "\xc3(" the byte that breaks the sequence is named.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"caf\xe9", "byte 4 (0xE9)"},          // Latin-1, not UTF-8
        {"a\x80", "byte 2 (0x80)"},            // a continuation byte alone
        {"\xc3", "byte 1 (0xC3)"},             // cut short
        {"\xc3(", "byte 2 (0x28)"},            // continued by no continuation byte
        {"\xc0\xaf", "byte 1 (0xC0)"},         // overlong "/"
        {"\xe0\x80\xaf", "byte 1 (0xE0)"},     // overlong in three bytes
        {"\xed\xa0\x80", "byte 1 (0xED)"},     // a surrogate
        {"\xf4\x90\x80\x80", "byte 1 (0xF4)"}, // past U+10FFFF
        {"\xff", "byte 1 (0xFF)"},
    };
    for (const auto& [text, byte] : cases) {
        const std::string error = ErrorOf(text);
        EXPECT_NE(error.find("not UTF-8"), std::string::npos) << error;
        EXPECT_NE(error.find(byte), std::string::npos) << error;
    }
}

TEST(ReadMessage, RefusesMoreThanTwoLines) {
    EXPECT_EQ(ErrorOf("A\nB\nC"), "the message has 3 lines; the sky holds one or two");
    EXPECT_EQ(ErrorOf("A / B / C / D"), "the message has 4 lines; the sky holds one or two");
    // The empty line between A and B counts, unlike the empty lines at either end in the cases
    // above, which are dropped.
    EXPECT_EQ(ErrorOf("A\n\nB"), "the message has 3 lines; the sky holds one or two");
}

TEST(ReadMessage, NamesACharacterTheFontLacks) {
    EXPECT_EQ(ErrorOf("Joyeux \xe2\x98\x83 !"),
              "the message's font has no U+2603 \"\xe2\x98\x83\"");
    // The tab stands inside the line, so trimming does not remove it, and it is described in words
    // instead of being quoted.
    EXPECT_EQ(ErrorOf("A\tB"), "the message's font has no U+0009 (a control character)");
    EXPECT_EQ(ErrorOf("\xf0\x9f\x8e\x84"),
              "the message's font has no U+1F384 \"\xf0\x9f\x8e\x84\"");
}

TEST(ReadMessage, JoinsAnAccentTypedApartToItsLetter) {
    const std::vector<std::pair<std::string, std::u32string>> cases = {
        {"Bonne anne\xcc\x81"
         "e !",
         U"Bonne année !"},
        {"Noe\xcc\x88l / C\xcc\xa7"
         "a",
         U"Noël"},
        {"A\xcc\x8a \xe2\x84\xab \xe2\x84\xaa", U"Å Å K"}, // ring above; the signs
        {"S\xcc\x8c Y\xcc\x88 n\xcc\x83", U"Š Ÿ ñ"},
        {"a\xcd\x80", U"à"}, // the tone mark that NFC makes a grave
    };
    for (const auto& [text, line] : cases) {
        EXPECT_EQ(ReadMessage(text).lines[0], line) << text;
    }
    EXPECT_EQ(ReadMessage("Noe\xcc\x88l / C\xcc\xa7"
                          "a")
                  .lines[1],
              U"Ça");
    // Counted once joined: 61 "e" each with its accent fit on a line.
    std::string accented;
    for (std::size_t i = 0; i < message::CharactersThatFit(); ++i) {
        accented += "e\xcc\x81";
    }
    EXPECT_EQ(ReadMessage(accented).lines[0], std::u32string(message::CharactersThatFit(), U'é'));
}

TEST(ReadMessage, StillRefusesAnAccentThatJoinsNoLetterOfTheFont) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"q\xcc\x81", "U+0301"},         // no "q" with an acute
        {"e\xcc\xa3", "U+0323"},         // no "e" with a dot below
        {"e\xcc\x81\xcc\x81", "U+0301"}, // one accent joins, the second stays
        {"\xcc\x81"
         "e",
         "U+0301"},                // before its letter
        {"e\n\xcc\x81", "U+0301"}, // across a line break
        {"e \xcc\x81", "U+0301"},
    };
    for (const auto& [text, character] : cases) {
        EXPECT_EQ(ErrorOf(text).rfind("the message's font has no " + character, 0), 0u)
            << ErrorOf(text);
    }
}

// Every decomposed form whose composed character the font has, as Unicode composes it.
TEST(ReadMessage, ComposesAsUnicodeDoesForEveryCharacterOfTheFont) {
    std::ifstream forms(TAVRO_COMPOSED_FORMS);
    ASSERT_TRUE(forms) << TAVRO_COMPOSED_FORMS;
    std::string line;
    int checked = 0;
    while (std::getline(forms, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::u32string text;
        std::string field;
        while (fields >> field && field != ":") {
            text += static_cast<char32_t>(std::stoul(field, nullptr, 16));
        }
        fields >> field;
        const auto composed = static_cast<char32_t>(std::stoul(field, nullptr, 16));
        if (assets::MessageFont().Glyph(composed).empty()) {
            continue;
        }
        EXPECT_EQ(ReadMessage(Utf8(Framed(text))).lines[0], Framed({&composed, 1})) << line;
        ++checked;
    }
    EXPECT_GE(checked, 64); // 58 letters with an accent, 6 signs
}

TEST(ReadMessage, LeavesEveryCharacterOfTheFontAsItIs) {
    for (const char32_t c : assets::MessageFont().codePoints) {
        EXPECT_EQ(ReadMessage(Utf8(Framed({&c, 1}))).lines[0], Framed({&c, 1}))
            << static_cast<unsigned>(c);
    }
}

TEST(ReadMessage, SaysHowManyCharactersFitOnALine) {
    const std::size_t fit = message::CharactersThatFit();
    // The limit is pinned first because the messages expected below have 61 and 62 written out.
    EXPECT_EQ(fit, 61u);
    EXPECT_EQ(ReadMessage(std::string(fit, 'W')).lines.size(), 1u);
    // The limit holds for each line by itself, so a full second line is accepted after a short
    // first one.
    EXPECT_EQ(ReadMessage("A\n" + std::string(fit, 'W')).lines.size(), 2u);
    EXPECT_EQ(ErrorOf(std::string(fit + 1, 'W')),
              "line 1 is too long for the sky: 62 characters where at most 61 fit");
    EXPECT_EQ(ErrorOf("A / " + std::string(100, 'e')),
              "line 2 is too long for the sky: 100 characters where at most 61 fit");
    // Characters, not bytes: 61 "é" are 122 bytes and fit.
    EXPECT_EQ(ReadMessage(Utf8(std::u32string(fit, U'é'))).lines[0].size(), fit);
}

TEST(MessageFont, HasWhatWesternEuropeanLanguagesWrite) {
    std::u32string wanted;
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        wanted += c;
    }
    wanted += U"éèêëàâäçîïôöùûüÿœæ ÉÈÊËÀÂÄÇÎÏÔÖÙÛÜŸŒÆ ñÑáíóúÁÍÓÚ ßåÅøØãõÃÕ ¡¿ªº";
    wanted += U"«»‹›‘’‚“”„…–—•€£¥¢§©®™°±×÷";
    wanted += U"\u00A0"; // the space French puts before ! ? : ; and inside « »
    for (const char32_t c : wanted) {
        // An empty glyph means that the font lacks the character, so even the two spaces must
        // return something.
        EXPECT_FALSE(assets::MessageFont().Glyph(c).empty()) << static_cast<unsigned>(c);
    }
    // Shows that Glyph does come back empty for a missing character; without this the loop above
    // would prove little.
    EXPECT_TRUE(assets::MessageFont().Glyph(U'☃').empty());
}

TEST(ReadMessage, ARefusalNamesItsReasonLineAndCharacter) {
    using Reason = MessageError::Reason;
    struct Case {
        std::string text;
        Reason reason;
        std::size_t number;
        char32_t character;
    };
    const std::string tooLong(message::CharactersThatFit() + 1, 'W');
    const std::vector<Case> cases = {
        {"caf\xe9", Reason::NotUtf8, 0, 0},
        {"a\nb\nc", Reason::TooManyLines, 3, 0},
        {"Joyeux \xe2\x98\x83", Reason::NoGlyph, 0, U'\u2603'},
        {tooLong, Reason::TooLong, 1, 0},
        {"court / " + tooLong, Reason::TooLong, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)ReadMessage(c.text);
            ADD_FAILURE() << "read";
        } catch (const MessageError& e) {
            EXPECT_EQ(e.Why(), c.reason);
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Character(), c.character);
        }
    }
}

// The lengths a writer's counter shows: each line as the message counts it, spaces at its ends
// and accents typed apart not counted, empty lines kept in their places.
TEST(LineLengths, CountEachWrittenLineAsTheMessageDoes) {
    const std::vector<std::pair<std::string, std::vector<std::size_t>>> cases = {
        {"", {0}},
        {"  ab  / cd\xc3\xa9 ", {2, 3}},
        {"\nab\n\n", {0, 2, 0, 0}},
        {"ab\r\ncd", {2, 2}},
        {"e\xcc\x81t\xc3\xa9", {3}},
    };
    for (const auto& [text, lengths] : cases) {
        EXPECT_EQ(message::LineLengths(text), lengths) << text;
    }
}
