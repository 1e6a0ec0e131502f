// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace makemidi {

// The largest number four bytes of variable-length quantity can hold.
inline constexpr std::uint32_t MaxVlq = 0x0FFFFFFF;

// Appends value as a MIDI variable-length quantity, most significant group first.
// Throws std::out_of_range above MaxVlq.
void AppendVlq(std::vector<std::uint8_t>& out, std::uint32_t value);

} // namespace makemidi
