// SPDX-License-Identifier: MIT
#include "Vlq.h"

#include <array>
#include <stdexcept>

namespace makemidi {

// Cuts the value into 7-bit groups, lowest first, then writes them in reverse with the top bit set
// on each byte but the last: 480 becomes 0x83 0x60. Zero still gives one byte.
void AppendVlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    if (value > MaxVlq) {
        throw std::out_of_range("a variable-length quantity holds at most 0x0FFFFFFF");
    }
    std::array<std::uint8_t, 4> groups{};
    std::size_t count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

} // namespace makemidi
