// SPDX-License-Identifier: MIT
#pragma once

#include "cli/RgbImage.h"
#include "platform/graphics/TBitmap.h"

namespace iconpng {

// A square copy of `picture`, `size` pixels a side, each pixel taking the colour of the
// source pixel it falls on: whole multiples turn every pixel into a uniform block, and no
// colour is ever mixed, so a pixel-art icon stays crisp.
cli::RgbImage NearestScale(const platform::TBitmap& picture, int size);

} // namespace iconpng
