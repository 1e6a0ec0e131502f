// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace makemidi {

// A MIDI note number from a name such as C4 (60, middle C), F#5, Bb2, C-1 (0), G9 (127),
// or from the number itself (83). Throws InputError otherwise.
std::uint8_t ParsePitch(std::string_view text);

} // namespace makemidi
