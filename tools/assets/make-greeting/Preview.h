// SPDX-License-Identifier: MIT
#pragma once

#include "IndexedImage.h"
#include "cli/RgbImage.h"

namespace greeting {

cli::RgbImage Decode(const IndexedImage& image);

// Each pixel becomes a factor-by-factor square, for looking at single pixels.
cli::RgbImage Enlarge(const cli::RgbImage& image, int factor);

} // namespace greeting
