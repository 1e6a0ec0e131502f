// SPDX-License-Identifier: MIT
#pragma once

#include "IndexedImage.h"
#include "RgbImage.h"

namespace greeting {

imageio::RgbImage Decode(const IndexedImage& image);

// Each pixel becomes a factor-by-factor square, for looking at single pixels.
imageio::RgbImage Enlarge(const imageio::RgbImage& image, int factor);

} // namespace greeting
