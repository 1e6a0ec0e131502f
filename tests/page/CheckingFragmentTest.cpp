// SPDX-License-Identifier: MIT
// What a page's fragment asks for: the checking run's seed and ticks, bounded, a message's
// bytes, and what the console is told when the fragment is neither or asks too much.
#include "CheckingFragment.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using page::MostCheckingTicks;
using page::PercentDecoded;
using page::ReadCheckingFragment;

// Feeds page fragments to ReadCheckingFragment and compares the seed, ticks, message and note that
// come back. Two tables drive most of it, one for the run alone and one for a message beside it,
// and both hand the note to ExpectNote. The run and the message are judged separately, so a fault
// in one need not cost the other. Direct calls to PercentDecoded and one very long fragment cover
// the rest.
struct Case {
    std::string fragment;
    std::optional<std::uint32_t> seed;
    std::uint64_t ticks;
    std::string noteHas; // empty: no note at all
};

// No note where noteHas is empty, else a note that holds it.
void ExpectNote(const std::string& note, const std::string& noteHas) {
    // An empty string is found in any text, so without this branch a row expecting no note would
    // pass whatever the note said.
    if (noteHas.empty()) {
        EXPECT_EQ(note, "");
    } else {
        EXPECT_NE(note.find(noteHas), std::string::npos) << note;
    }
}

TEST(CheckingFragment, SeedTicksAndNotes) {
    // Built from the constant, so the boundary rows and the note text follow when the limit
    // changes.
    const std::string most = std::to_string(MostCheckingTicks);
    // Ticks over the limit are cut to it with a note and the run stays, even for a number too
    // large for 64 bits. A seed over 4294967295 refuses the run instead: seed none, ticks 0.
    // Leading zeros are accepted, signs and exponents are not.
    const Case cases[] = {
        {"", std::nullopt, 0, ""},
        {"#", std::nullopt, 0, ""},
        {"#seed=0&ticks=0", 0, 0, ""},
        {"#seed=12345&ticks=100", 12345, 100, ""},
        {"#seed=0004294967295&ticks=007", 4294967295u, 7, ""},
        {"#seed=1&ticks=" + most, 1, MostCheckingTicks, ""},
        {"#seed=1&ticks=" + std::to_string(MostCheckingTicks + 1), 1, MostCheckingTicks,
         "stops at " + most},
        {"#seed=1&ticks=100000000000000000000000000000", 1, MostCheckingTicks, "at most " + most},
        {"#seed=4294967296&ticks=5", std::nullopt, 0, "seed is at most 4294967295"},
        {"#seed=99999999999999999999999&ticks=5", std::nullopt, 0, "seed is at most"},
        {"#seed=&ticks=5", std::nullopt, 0, "is not a checking run"},
        {"#seed=1&ticks=", std::nullopt, 0, "is not a checking run"},
        {"#seed=-1&ticks=5", std::nullopt, 0, "is not a checking run"},
        {"#seed=1&ticks=5&more", std::nullopt, 0, "a message (#message=TEXT) or both"},
        {"#seed=1&ticks=5&seed=2", std::nullopt, 0, "a message (#message=TEXT) or both"},
        {"#ticks=5&seed=1", 1, 5, ""},
        {"#seed=1", std::nullopt, 0, "is not a checking run"},
        {"#seed=+1&ticks=1e3", std::nullopt, 0, "is not a checking run"},
        {"#bonne-annee", std::nullopt, 0, "#bonne-annee is not a checking run"},
        {"seed=1&ticks=5", std::nullopt, 0, "a message (#message=TEXT) or both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const auto request = ReadCheckingFragment(c.fragment);
        EXPECT_EQ(request.seed, c.seed);
        EXPECT_EQ(request.ticks, c.ticks);
        ExpectNote(request.note, c.noteHas);
    }
}

TEST(CheckingFragment, AMessageInAnyPlaceBesideTheRun) {
    struct MessageCase {
        std::string fragment;
        // Optional, because "#message=" gives an empty message while a refused or absent one gives
        // none.
        std::optional<std::string> message;
        std::optional<std::uint32_t> seed;
        std::string noteHas;
    };
    // A badly encoded message leaves the run beside it intact (seed 3 survives "100%"), and an
    // incomplete run leaves the message. The first expected text is split in two because the "e"
    // after \xa9 is a hex digit and would be read as part of the escape.
    const MessageCase cases[] = {
        {"#message=Bonne%20ann%C3%A9e%20!",
         "Bonne ann\xc3\xa9"
         "e !",
         std::nullopt, ""},
        {"#message=A%0AB&seed=3&ticks=9", "A\nB", 3, ""},
        {"#seed=3&message=x&ticks=9", "x", 3, ""},
        {"#seed=3&ticks=9&message=", "", 3, ""},
        {"#message=a+b%2Bc/d", "a+b+c/d", std::nullopt, ""}, // + is a plus, as in any fragment
        {"#message=%E9t%E9", "\xe9t\xe9", std::nullopt, ""}, // not UTF-8: the program says so
        {"#message=100%&seed=3&ticks=9", std::nullopt, 3, "is not percent-encoded"},
        {"#message=%zz", std::nullopt, std::nullopt, "is not percent-encoded"},
        {"#message=%4", std::nullopt, std::nullopt, "is not percent-encoded"},
        {"#message=hi&seed=3", "hi", std::nullopt, "is not a checking run"},
        {"#message=a&message=b", std::nullopt, std::nullopt, "a message (#message=TEXT) or both"},
        {"#message", std::nullopt, std::nullopt, "a message (#message=TEXT) or both"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.fragment);
        const auto request = ReadCheckingFragment(c.fragment);
        EXPECT_EQ(request.message, c.message);
        EXPECT_EQ(request.seed, c.seed);
        ExpectNote(request.note, c.noteHas);
    }
    // Hex digits count in either case: 0x41 is A, 0x62 is b, and 2f and 2F are both a slash.
    EXPECT_EQ(PercentDecoded("%41%62%2f%2F"), "Ab//");
    EXPECT_EQ(PercentDecoded("%"), std::nullopt);
}

TEST(CheckingFragment, ALongFragmentIsQuotedByItsStart) {
    const std::string fragment = "#" + std::string(100000, 'x');
    const auto request = ReadCheckingFragment(fragment);
    EXPECT_FALSE(request.seed);
    EXPECT_LT(request.note.size(), 200u);
    // rfind with position 0 can match only at the very start, so this checks that the note opens
    // with the fragment.
    EXPECT_EQ(request.note.rfind("#xxxx", 0), 0u);
}

} // namespace
