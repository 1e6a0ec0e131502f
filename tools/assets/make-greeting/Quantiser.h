// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "IndexedImage.h"
#include "cli/RgbImage.h"

#include <vector>

namespace greeting {

// Reduces the scene to 256 colours without dithering, so flat shapes stay flat. Entry 0 is black
// and the only black, entry 255 white, the others distinct and sorted dark to light; `keep`
// colours get entries of their own. Every colour that is not black maps to a colour that is not
// black and has a channel of at least 8.
IndexedImage Quantise(const cli::RgbImage& image, const std::vector<Colour>& keep);

} // namespace greeting
