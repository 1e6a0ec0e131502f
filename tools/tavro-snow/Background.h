// SPDX-License-Identifier: MIT
#pragma once

#include "snow/MemorySurface.h"

#include <string>

namespace tavrosnow {

// Starts the bare surface as "black" or with an image file at its top-left, cut to the
// surface.
// Throws cli::UsageError when the background cannot be read.
void PaintBackground(snow::MemorySurface& surface, const std::string& background);

} // namespace tavrosnow
