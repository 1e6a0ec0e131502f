// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "cli/RgbImage.h"

#include <vector>

namespace greeting {

// The very dark colours of the band: they look black but stop the snow.
const std::vector<Colour>& DarkBandColours();

// Lays the band that looks black under the bottom garland and up both edges: very dark colours
// with single exact-black pixels scattered in them, none touching another black pixel, so the
// band holds snow like the ground. Expects a 580 by 435 scene; always draws the same band.
void AddDarkBand(cli::RgbImage& image);

} // namespace greeting
