// SPDX-License-Identifier: MIT
#include "MemorySurface.h"

#include <algorithm>

namespace snow {

// A negative size becomes zero, leaving no pixels; pixels_ is sized from the two members
// initialised before it.
MemorySurface::MemorySurface(std::int32_t width, std::int32_t height)
    : width_(static_cast<std::size_t>(std::max(width, 0))),
      height_(static_cast<std::size_t>(std::max(height, 0))), pixels_(width_ * height_, Black) {}

} // namespace snow
