// SPDX-License-Identifier: MIT
#pragma once

#include "snow/MemorySurface.h"

#include <string>

namespace tavrosnow {

// Starts the surface as "black", as the painted window ("picture": ground and the built-in
// picture at its place), or with an image file at its top-left, cut to the surface.
// Throws cli::UsageError when the background cannot be read.
void PaintBackground(snow::MemorySurface& surface, const std::string& background);

} // namespace tavrosnow
