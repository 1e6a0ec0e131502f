// SPDX-License-Identifier: MIT
#include "Colour.h"

namespace greeting {

// Reads, writes and compares single pixels of an RGB buffer, whose three channels lie side by side
// from the pixel's offset.
Colour ColourAt(const cli::RgbImage& image, int x, int y) {
    const std::size_t at = image.Offset(x, y);
    return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

void SetColourAt(cli::RgbImage& image, int x, int y, Colour c) {
    const std::size_t at = image.Offset(x, y);
    image.rgb[at] = c.r;
    image.rgb[at + 1] = c.g;
    image.rgb[at + 2] = c.b;
}

int DistanceSquared(Colour a, Colour b) {
    // The bytes widen to int, so differences may be negative; the sum peaks at 195075.
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

} // namespace greeting
