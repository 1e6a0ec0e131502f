// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A view on 32-bit pixels, rows top first, `stride` pixels apart; each holds a colour
// 0x00BBGGRR in its low bytes. Pixel is std::uint32_t to write through it, const to read.
template <class Pixel> struct PixelRows {
    Pixel* bits;
    int width;
    int height;
    std::ptrdiff_t stride; // in pixels

    [[nodiscard]] Pixel* Row(std::ptrdiff_t y) const { return bits + y * stride; }
    // A pixel's colour, without the top byte that is not part of it.
    [[nodiscard]] static std::uint32_t ColourOf(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }
};

// Pixels to read.
using PixelView = PixelRows<const std::uint32_t>;

} // namespace platform
