// SPDX-License-Identifier: MIT
#pragma once

#include "cli/RgbImage.h"

#include <compare>
#include <cstdint>

namespace greeting {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    auto operator<=>(const Colour&) const = default;

    [[nodiscard]] bool IsBlack() const { return r == 0 && g == 0 && b == 0; }
    // Below 8 in every channel a colour is too close to black to be told from it.
    [[nodiscard]] bool HasVisibleChannel() const { return r >= 8 || g >= 8 || b >= 8; }
    // Weighted so that sorting by it puts what looks dark first.
    [[nodiscard]] int Luminance() const { return 299 * r + 587 * g + 114 * b; }
    [[nodiscard]] std::uint32_t Key() const {
        return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
    }
};

inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour White{255, 255, 255};

Colour ColourAt(const cli::RgbImage& image, int x, int y);
void SetColourAt(cli::RgbImage& image, int x, int y, Colour c);

// Squared distance in RGB, the measure for picking the nearest palette entry.
int DistanceSquared(Colour a, Colour b);

} // namespace greeting
