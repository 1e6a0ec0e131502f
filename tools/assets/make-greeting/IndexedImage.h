// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"

#include <array>
#include <cstdint>
#include <vector>

namespace greeting {

// A 256-colour picture: one palette index a pixel, rows top first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<Colour, 256> palette{};
    std::vector<std::uint8_t> indices;

    [[nodiscard]] Colour At(int x, int y) const {
        return palette[indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)]];
    }
};

} // namespace greeting
