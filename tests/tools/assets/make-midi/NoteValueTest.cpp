// SPDX-License-Identifier: MIT
// Pitch names and note values, the two notations of the note list.
#include "make-midi/Duration.h"
#include "make-midi/InputError.h"
#include "make-midi/Pitch.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Runs tables of spellings through ParsePitch and ParseDuration and compares the results with
// numbers worked out by hand, or expects InputError. Each check streams its spelling, so a failure
// inside a loop names the case.
TEST(NoteValue, PitchNamesGiveMidiNumbers) {
    // The number is 12 * (octave + 1) plus the step, and the accidental is added last, so it may
    // cross the octave: B#3 is 48 + 11 + 1 = 60 and Cb4 is 60 - 1 = 59.
    const std::pair<const char*, int> cases[] = {
        {"C4", 60},  {"C-1", 0},  {"G9", 127},  {"F#5", 78}, {"Bb2", 46},
        {"B#3", 60}, {"Cb4", 59}, {"E##4", 66}, {"83", 83},  {"0", 0}};
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(makemidi::ParsePitch(name), number) << name;
    }
}

TEST(NoteValue, PitchesOutsideMidiOrMisspeltAreRefused) {
    // The first three are well formed but fall just outside 0 to 127: G#9 would be 128, A9 129 and
    // Cb-1 would be -1.
    for (const char* name : {"G#9", "A9", "Cb-1", "C10", "H4", "c4", "C", "C4x", "128", "", "#4"}) {
        EXPECT_THROW(makemidi::ParsePitch(name), makemidi::InputError) << name;
    }
}

TEST(NoteValue, ValuesGiveTicks) {
    // Each dot adds half of what was added before, so h.. is 192 + 96 + 48 = 336. A closing 3
    // takes two thirds after the dots: q.3 is 144 * 2 / 3 = 96.
    const std::pair<const char*, int> cases[] = {
        {"w", 384},  {"h", 192},   {"q", 96},      {"e", 48},     {"s", 24},
        {"t", 12},   {"q.", 144},  {"h..", 336},   {"w...", 720}, {"e3", 32},
        {"q.3", 96}, {"w+h", 576}, {"q.+e+s", 216}};
    for (const auto& [value, ticks] : cases) {
        EXPECT_EQ(makemidi::ParseDuration(value, 96), static_cast<std::uint32_t>(ticks)) << value;
    }
}

TEST(NoteValue, UnknownOrFractionalValuesAreRefused) {
    for (const char* value : {"x", "", "q+", "+q", "q....", "q3.", "q33", "Q"}) {
        EXPECT_THROW(makemidi::ParseDuration(value, 96), makemidi::InputError) << value;
    }
    // A thirty-second note at 6 ticks a quarter would be three quarters of a tick.
    EXPECT_THROW(makemidi::ParseDuration("t", 6), makemidi::InputError);
    // A triplet is fine when it comes out whole: 3 ticks * 2 / 3 = 2.
    EXPECT_EQ(makemidi::ParseDuration("e3", 6), 2U);
}

} // namespace
