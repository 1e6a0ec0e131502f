// SPDX-License-Identifier: MIT
#pragma once

#include "cli/RgbImage.h"

namespace greeting {

// Antialiased fringes against the sky come out as almost-black; the snow must see them as sky.
void SnapNearBlack(cli::RgbImage& image);

} // namespace greeting
