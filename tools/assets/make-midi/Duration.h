// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace makemidi {

// Ticks of a note value at the given ticks per quarter note. A value is a letter,
// w h q e s t (whole down to thirty-second), then up to three dots, then an optional 3 for
// a triplet; values joined by + are tied: "q.", "e3", "w+h". Throws InputError for an
// unknown value or one that is not a whole number of ticks.
std::uint32_t ParseDuration(std::string_view text, std::uint16_t division);

} // namespace makemidi
