// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <stdexcept>

namespace makeicon {

inline constexpr int IconSide = 32;

// Palette indices, rows top first.
using IconGrid = std::array<std::array<std::uint8_t, IconSide>, IconSide>;

class GridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads exactly 32 lines of 32 palette letters; throws GridError naming the first fault.
IconGrid ReadIconGrid(std::istream& in);

} // namespace makeicon
