// SPDX-License-Identifier: MIT
#include "Duration.h"

#include "InputError.h"
#include "Vlq.h"

#include <string>

namespace makemidi {

namespace {

// Converts written note lengths to ticks with integer arithmetic. ParseDuration splits the text at
// each + and adds up what TicksOfValue returns for the pieces. A piece is consumed from the front:
// letter, dots, triplet mark. A letter's position in Letters is the power of two that divides the
// whole note, so the order of that string matters.
constexpr std::string_view Letters = "whqest"; // 1, 1/2, 1/4, ... 1/32 of a whole note
constexpr std::size_t MaxDots = 3;

std::uint64_t TicksOfValue(std::string_view value, std::uint16_t division) {
    std::string_view rest = value;
    const std::size_t letter = rest.empty() ? std::string_view::npos : Letters.find(rest[0]);
    if (letter != std::string_view::npos) {
        rest.remove_prefix(1);
    }
    std::size_t dots = 0;
    for (; !rest.empty() && rest[0] == '.'; rest.remove_prefix(1)) {
        ++dots;
    }
    const bool triplet = rest == "3";
    if (letter == std::string_view::npos || dots > MaxDots || !(rest.empty() || triplet)) {
        throw InputError("unknown note value '" + std::string(value) +
                         "' (write w h q e s or t, then dots, then 3 for a triplet)");
    }
    // A whole note is 4 quarters; each dot adds half of what the previous one added.
    std::uint64_t numerator = 4ULL * division * ((2ULL << dots) - 1);
    // "q." at 480 has letter 2 and one dot: 4 * 480 * 3 = 5760 over 4 * 2 = 8, which is 720 ticks.
    std::uint64_t denominator = (1ULL << letter) << dots;
    if (triplet) {
        numerator *= 2;
        denominator *= 3;
    }
    // "t..." at 480 gives 28800 over 256, or 112.5 ticks, and is refused rather than rounded.
    if (numerator % denominator != 0) {
        throw InputError("'" + std::string(value) + "' is not a whole number of ticks at " +
                         std::to_string(division) + " ticks per quarter note");
    }
    return numerator / denominator;
}

} // namespace

std::uint32_t ParseDuration(std::string_view text, std::uint16_t division) {
    std::uint64_t ticks = 0; // a line is far too short for this sum to overflow
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find('+', start);
        // Without a further +, plus is npos and substr stops at the end of the text; a trailing +
        // leaves an empty last piece, which TicksOfValue refuses.
        ticks += TicksOfValue(text.substr(start, plus - start), division);
        if (plus == std::string_view::npos) {
            break;
        }
        start = plus + 1;
    }
    if (ticks > MaxVlq) {
        throw InputError("duration '" + std::string(text) + "' is longer than a MIDI file holds");
    }
    return static_cast<std::uint32_t>(ticks);
}

} // namespace makemidi
