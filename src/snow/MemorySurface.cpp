#include "MemorySurface.h"

#include <algorithm>

namespace snow {

MemorySurface::MemorySurface(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Black) {}

} // namespace snow
