// SPDX-License-Identifier: MIT
#pragma once

#include "IndexedImage.h"

#include <ostream>

namespace greeting {

// The figures that decide how the snow behaves on the picture, next to the ones it should have.
void PrintReport(std::ostream& out, const IndexedImage& image);

} // namespace greeting
