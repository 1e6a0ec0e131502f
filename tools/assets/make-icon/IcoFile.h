// SPDX-License-Identifier: MIT
#pragma once

#include "IconGrid.h"

#include <cstdint>
#include <vector>

namespace makeicon {

// An .ico file with one 32x32 image of 4 bits per pixel in the standard 16-colour palette,
// with an all-clear mask so that every pixel is opaque.
std::vector<std::uint8_t> EncodeIco(const IconGrid& grid);

} // namespace makeicon
