// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A decoded picture: colours 0x00BBGGRR (red in the lowest byte), rows top first.
struct TBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height colours
    std::vector<std::uint32_t> palette; // the colour table; empty for 24-bit pictures

    [[nodiscard]] std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

} // namespace platform
