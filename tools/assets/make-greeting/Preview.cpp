// SPDX-License-Identifier: MIT
#include "Preview.h"

namespace greeting {

// Expands an indexed picture to RGB through its palette, and scales RGB pictures up by whole
// factors, each into a new image.
cli::RgbImage Decode(const IndexedImage& image) {
    cli::RgbImage rgb{image.width, image.height, {}};
    rgb.rgb.resize(rgb.Offset(0, image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            SetColourAt(rgb, x, y, image.At(x, y));
        }
    }
    return rgb;
}

cli::RgbImage Enlarge(const cli::RgbImage& image, int factor) {
    cli::RgbImage big{image.width * factor, image.height * factor, {}};
    // The offset of the row after the last is the size of the whole buffer.
    big.rgb.resize(big.Offset(0, big.height));
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            // With factor 3, columns 3, 4 and 5 all read source column 1.
            SetColourAt(big, x, y, ColourAt(image, x / factor, y / factor));
        }
    }
    return big;
}

} // namespace greeting
