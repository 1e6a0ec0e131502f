// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// Colours as the platform passes them: 0x00BBGGRR, red in the lowest byte.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor CLR_INVALID = 0xFFFFFFFF;

} // namespace platform
