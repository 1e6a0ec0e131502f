// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace snow {

// A colour as the window surface speaks it: 0x00BBGGRR, red in the lowest byte.
using TColor = std::uint32_t;

inline constexpr TColor Black = 0x000000; // the only free colour
inline constexpr TColor SnowColour = 0xFFFFFF; // white: flakes and settled snow
inline constexpr TColor CLR_INVALID = 0xFFFFFFFF; // any read outside the visible surface

} // namespace snow
