// SPDX-License-Identifier: MIT
#include "snow/RandomSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

using namespace std::chrono;

TEST(RandomSource, FirstDrawsFromZero) {
    snow::RandomSource r;
    // Each state is the last times 134775813 plus 1, and the draw is the top 32 bits of state
    // times range: 134775814 * 100 / 2^32 is 3.1, so 3; 3698175007 gives 86.1, so 86.
    const std::pair<std::int32_t, std::uint32_t> expected[] = {
        {0, 1u}, {3, 134775814u}, {86, 3698175007u}};
    for (const auto& [value, state] : expected) {
        EXPECT_EQ(r.RandomBelow(100), value);
        EXPECT_EQ(r.RandomState, state);
    }
}

TEST(RandomSource, RangeOneIsAlwaysZeroAndStillAdvances) {
    snow::RandomSource r{12345};
    for (int i = 0; i < 1000; ++i) {
        const auto before = r.RandomState;
        EXPECT_EQ(r.RandomBelow(1), 0);
        EXPECT_EQ(r.RandomState, before * 134775813u + 1u);
    }
}

TEST(RandomSource, ResultsStayBelowTheRangeAtTheExtremes) {
    snow::RandomSource r{0xFFFFFFFEu}; // next state 0xFFFFFFFF... gives the largest result
    for (const std::int32_t n : {2, 639, 100, 593, 2147483647}) {
        for (int i = 0; i < 1000; ++i) {
            const auto v = r.RandomBelow(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
}

TEST(RandomSource, TwoDrawsInOneJumpAreTheTwoDrawsInTurn) {
    for (const std::uint32_t state : {0u, 1u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        snow::RandomSource inTurn{state};
        snow::RandomSource jumped{state};
        // Two statements, because the order of calls inside one argument list is not fixed and the
        // draws could then change places.
        const std::int32_t first = inTurn.RandomBelow(639);
        const std::int32_t second = inTurn.RandomBelow(2);
        EXPECT_EQ(jumped.RandomBelowTwice(639, 2), std::pair(first, second)) << state;
        EXPECT_EQ(jumped.RandomState, inTurn.RandomState) << state;
    }
}

// The states whose next state lies just around where a draw below n passes value.
std::vector<std::uint32_t> StatesBeforeTheBound(std::int32_t n, std::int32_t value) {
    // The multiplier is odd, so it has an inverse modulo 2^32. An odd number is its own inverse in
    // the low 3 bits; the steps make that 6, 12, 24 and 48, so five cover all 32.
    std::uint32_t inverse = 134775813u; // Newton's steps: each doubles the bits that hold
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - 134775813u * inverse;
    }
    // The smallest state that draws at least value, which is value * 2^32 / n rounded up:
    // 2147483648 for 50 of 100, 1431655766 for 1 of 3. It fits 32 bits only while value is below
    // n.
    const auto bound = static_cast<std::uint32_t>(
        ((static_cast<std::uint64_t>(value) << 32) + static_cast<std::uint64_t>(n) - 1) /
        static_cast<std::uint64_t>(n));
    std::vector<std::uint32_t> states;
    // Compared with != because the walk may wrap: for value 0 the bound is 0 and next starts at
    // 0xFFFFFFFD.
    for (std::uint32_t next = bound - 3; next != bound + 3; ++next) {
        states.push_back((next - 1u) * inverse);
    }
    return states;
}

template <std::int32_t N, std::int32_t Threshold> void ExpectSignOfDrawIsTheDrawsSign() {
    std::vector<std::uint32_t> states = StatesBeforeTheBound(N, Threshold);
    // The sign can change twice, from -1 to 0 at Threshold and from 0 to 1 at Threshold + 1, so
    // both bounds need states on either side. Threshold + 1 must stay below N.
    const std::vector<std::uint32_t> above = StatesBeforeTheBound(N, Threshold + 1);
    states.insert(states.end(), above.begin(), above.end());
    for (std::uint32_t s = 0; s < 200000; ++s) {
        states.push_back(s * 2654435761u);
    }
    for (const std::uint32_t state : states) {
        snow::RandomSource drawn{state};
        snow::RandomSource signed_{state};
        const std::int32_t draw = drawn.RandomBelow(N);
        // The inner parentheses keep the comma between the template arguments from splitting the
        // macro's own.
        ASSERT_EQ((signed_.template SignOfDrawFrom<N, Threshold>()),
                  (draw > Threshold) - (draw < Threshold))
            << "state " << state << " draws " << draw;
        ASSERT_EQ(signed_.RandomState, drawn.RandomState);
    }
}

TEST(RandomSource, SignOfADrawIsTheSignOfTheDrawLessItsThreshold) {
    ExpectSignOfDrawIsTheDrawsSign<100, 50>(); // the drift
    ExpectSignOfDrawIsTheDrawsSign<100, 0>();
    ExpectSignOfDrawIsTheDrawsSign<100, 98>();
    ExpectSignOfDrawIsTheDrawsSign<639, 318>(); // bounds that are not whole numbers
    ExpectSignOfDrawIsTheDrawsSign<3, 1>();
}

TEST(RandomSource, ClockSeedIsMillisecondsSinceMidnightUtc) {
    const auto day = sys_days{year{2026} / December / 31};
    EXPECT_EQ(snow::MillisecondsSinceMidnightUtc(day), 0u);
    EXPECT_EQ(snow::MillisecondsSinceMidnightUtc(day + hours{23} + minutes{59} + seconds{59} +
                                                 milliseconds{999}),
              86'399'999u);
    EXPECT_EQ(snow::MillisecondsSinceMidnightUtc(day + hours{1} + milliseconds{5}), 3'600'005u);
    // Before 1970 the remainder is negative; it must still land inside the day.
    EXPECT_EQ(snow::MillisecondsSinceMidnightUtc(sys_days{year{1969} / December / 31} +
                                                 hours{12}),
              43'200'000u);
}

TEST(RandomSource, AFixedSeedReplacesTheClockWholeEvenBeyondADay) {
    // The largest 32-bit seed, far above the 86,399,999 a clock can give, shows that a fixed seed
    // is not cut down to a day; the 7 shows that seeding overwrites the state.
    auto r = snow::RandomSource::WithFixedSeed(4'294'967'295u);
    r.RandomState = 7;
    r.SeedFromClock();
    EXPECT_EQ(r.RandomState, 4'294'967'295u);
    r.FixedSeed.reset();
    r.SeedFromClock();
    EXPECT_LT(r.RandomState, 86'400'000u);
}
