// SPDX-License-Identifier: MIT
#pragma once

#include "ByteReader.h"
#include "TBitmap.h"

namespace platform {

// What the height field of a device-independent bitmap counts: the picture's rows alone
// (a BMP file), or the colour rows followed by as many mask rows (an icon's image).
enum class DibHeight { Image, ImageAndMask };

// Decodes an uncompressed 1-, 4-, 8- or 24-bit bitmap from its info header (12 or 40 bytes),
// its colour table and the pixel rows that follow the table directly. Leaves the reader just
// after the colour rows. Raises the picture error for anything it cannot decode safely.
TBitmap ReadDib(ByteReader& reader, DibHeight height);

} // namespace platform
