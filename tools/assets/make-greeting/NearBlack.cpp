// SPDX-License-Identifier: MIT
#include "NearBlack.h"

#include "Colour.h"

namespace greeting {

// Turns pixels whose three channels are all below 8 into exact black, in place: (7, 7, 7) changes,
// (8, 0, 0) stays.
void SnapNearBlack(cli::RgbImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!ColourAt(image, x, y).HasVisibleChannel()) {
                SetColourAt(image, x, y, Black);
            }
        }
    }
}

} // namespace greeting
