/*
 * Sets each pixel whose red, green and blue are all below 8 to Black, in place: (7, 7, 7) changes,
 * (8, 0, 0) stays.
 */
#include "NearBlack.h"

#include "Colour.h"

namespace greeting {
namespace {
constexpr int FirstVisibleLevel = 8;
}

void SnapNearBlack(imageio::RgbImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Colour c = ColourAt(image, x, y);
            if (c.r < FirstVisibleLevel && c.g < FirstVisibleLevel && c.b < FirstVisibleLevel) {
                SetColourAt(image, x, y, Black);
            }
        }
    }
}

} // namespace greeting
