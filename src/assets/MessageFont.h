// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace assets {

// A monospaced bitmap font: every glyph fills a cell of width by height font pixels.
struct BitmapFont {
    int width; // at most 16
    int height;
    std::span<const char32_t> codePoints; // ascending
    std::span<const std::uint16_t> rows;  // `height` rows a glyph, in codePoints' order;
                                          // the leftmost column is the top bit

    // The glyph's rows, or an empty span when the font has no glyph for `c`.
    [[nodiscard]] std::span<const std::uint16_t> Glyph(char32_t c) const {
        const auto found = std::lower_bound(codePoints.begin(), codePoints.end(), c);
        if (found == codePoints.end() || *found != c) {
            return {};
        }
        const auto index = static_cast<std::size_t>(found - codePoints.begin());
        return rows.subspan(index * static_cast<std::size_t>(height),
                            static_cast<std::size_t>(height));
    }
};

// The font messages in the sky are written with.
const BitmapFont& MessageFont();

} // namespace assets
