// SPDX-License-Identifier: MIT
// What a page's fragment asks of the checking run: the seed and the ticks, bounded, and what
// the console is told when the fragment is no checking run or asks too much.
#include "CheckingFragment.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using platform::web::MostCheckingTicks;
using platform::web::ReadCheckingFragment;

// Checks ReadCheckingFragment against a table of page fragments, and then against one very long
// fragment. A row pairs the fragment with the seed, the tick count and a piece of the note
// expected back. A request without a seed stands for no checking run, and in the table its tick
// count is then 0.
struct Case {
    std::string fragment;
    std::optional<std::uint32_t> seed;
    // The count after limiting, which can be lower than the number written in the fragment.
    std::uint64_t ticks;
    std::string noteHas; // empty: no note at all
};

TEST(CheckingFragment, SeedTicksAndNotes) {
    // Built from the constant, so the rows and expected notes follow if the limit changes.
    const std::string most = std::to_string(MostCheckingTicks);
    // The two numbers are bounded differently: too many ticks are cut to the limit and the run is
    // kept, while a seed above 4294967295 drops the whole request. Leading zeros are accepted, so
    // 007 reads as 7, but signs, exponents, empty numbers, swapped order and trailing text are
    // refused.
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
        {"#seed=1&ticks=5&more", std::nullopt, 0, "is not a checking run"},
        {"#ticks=5&seed=1", std::nullopt, 0, "is not a checking run"},
        {"#seed=1", std::nullopt, 0, "is not a checking run"},
        {"#seed=+1&ticks=1e3", std::nullopt, 0, "is not a checking run"},
        {"#bonne-annee", std::nullopt, 0, "#bonne-annee is not a checking run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const auto request = ReadCheckingFragment(c.fragment);
        EXPECT_EQ(request.seed, c.seed);
        EXPECT_EQ(request.ticks, c.ticks);
        if (c.noteHas.empty()) {
            // An accepted or empty fragment must leave the note quite empty, not merely without a
            // known phrase.
            EXPECT_EQ(request.note, "");
        } else {
            EXPECT_NE(request.note.find(c.noteHas), std::string::npos) << request.note;
        }
    }
}

TEST(CheckingFragment, ALongFragmentIsQuotedByItsStart) {
    const std::string fragment = "#" + std::string(100000, 'x');
    const auto request = ReadCheckingFragment(fragment);
    EXPECT_FALSE(request.seed);
    EXPECT_LT(request.note.size(), 200u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(request.note.rfind("#xxxx", 0), 0u);
}

} // namespace
