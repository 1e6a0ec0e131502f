// SPDX-License-Identifier: MIT
#pragma once

#include "DibReader.h"
#include "TBitmap.h"

#include <cstdint>
#include <span>

namespace platform {

// Decodes a Windows BMP file held in `file`. Only the "BM" tag of the file header is used:
// the pixel rows are taken to follow the colour table directly. Raises EInvalidGraphic
// ("Image bitmap incorrecte") for anything it cannot decode.
TBitmap DecodeBmp(std::span<const std::uint8_t> file);

// Where such a file keeps its pixels, read from its headers and colour table; the layout's
// rows are counted from the file's start.
DibLayout ReadBmpLayout(std::span<const std::uint8_t> file);

} // namespace platform
