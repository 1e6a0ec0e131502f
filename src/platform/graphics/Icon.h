// SPDX-License-Identifier: MIT
#pragma once

#include "TBitmap.h"

#include <cstdint>
#include <span>

namespace platform {

// Decodes the first image of a Windows icon file (.ico) into its colours. The transparency
// mask must be present but is not kept: the program's icon is opaque throughout. Raises
// EInvalidGraphic ("Image bitmap incorrecte") for anything it cannot decode.
TBitmap DecodeIcon(std::span<const std::uint8_t> file);

} // namespace platform
