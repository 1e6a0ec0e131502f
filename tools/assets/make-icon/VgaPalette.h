// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace makeicon {

struct PaletteColour {
    char letter; // lower case for the dark half, upper case for the bright half
    std::uint8_t red, green, blue;
};

// The standard 16-colour palette, in its usual order.
inline constexpr std::array<PaletteColour, 16> VgaPalette{{
    {'k', 0, 0, 0},       // black
    {'r', 128, 0, 0},     // maroon
    {'g', 0, 128, 0},     // green
    {'y', 128, 128, 0},   // olive
    {'b', 0, 0, 128},     // navy
    {'m', 128, 0, 128},   // purple
    {'c', 0, 128, 128},   // teal
    {'w', 192, 192, 192}, // silver
    {'K', 128, 128, 128}, // grey
    {'R', 255, 0, 0},     // red
    {'G', 0, 255, 0},     // lime
    {'Y', 255, 255, 0},   // yellow
    {'B', 0, 0, 255},     // blue
    {'M', 255, 0, 255},   // fuchsia
    {'C', 0, 255, 255},   // aqua
    {'W', 255, 255, 255}, // white
}};

inline std::optional<std::uint8_t> PaletteIndex(char letter) {
    for (std::uint8_t i = 0; i < VgaPalette.size(); ++i) {
        if (VgaPalette[i].letter == letter) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace makeicon
