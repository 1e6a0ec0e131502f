// SPDX-License-Identifier: MIT
#pragma once

#include "IndexedImage.h"

#include <cstdint>
#include <vector>

namespace greeting {

// The Windows BMP the program carries: 40-byte info header, 8 bits a pixel, 3798 pixels a metre,
// bottom row first, two zero bytes after the rows. Rows must need no fill bytes (width a multiple
// of 4).
std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image);

} // namespace greeting
