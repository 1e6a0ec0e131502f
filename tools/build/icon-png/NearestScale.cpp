// SPDX-License-Identifier: MIT
#include "NearestScale.h"

namespace iconpng {

namespace {

// The source pixel under the centre of a target pixel. Whole multiples give every source
// pixel the same number of target pixels; other sizes are sampled from the nearer edge, so
// that both edges look alike.
int SourceIndex(int target, int sourceSide, int targetSide) {
    if (2 * target >= targetSide) {
        return sourceSide - 1 - SourceIndex(targetSide - 1 - target, sourceSide, targetSide);
    }
    return static_cast<int>((2LL * target + 1) * sourceSide / (2LL * targetSide));
}

} // namespace

cli::RgbImage NearestScale(const platform::TBitmap& picture, int size) {
    cli::RgbImage image{size, size, {}};
    image.rgb.reserve(image.Offset(0, size));
    for (int y = 0; y < size; ++y) {
        const int sourceY = SourceIndex(y, picture.height, size);
        for (int x = 0; x < size; ++x) {
            image.Append(picture.Pixel(SourceIndex(x, picture.width, size), sourceY));
        }
    }
    return image;
}

} // namespace iconpng
