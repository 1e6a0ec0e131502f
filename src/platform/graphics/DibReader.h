// SPDX-License-Identifier: MIT
#pragma once

#include "ByteReader.h"
#include "TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What the height field of a device-independent bitmap counts: the picture's rows alone
// (a BMP file), or the colour rows followed by as many mask rows (an icon's image).
enum class DibHeight { Image, ImageAndMask };

// Where an uncompressed 1-, 4-, 8- or 24-bit bitmap keeps its pixels, as read from its info
// header (12 or 40 bytes) and its colour table: the rows follow the table directly.
struct DibLayout {
    int width = 0;
    int height = 0;       // the picture's rows, without any mask's
    bool topDown = false; // rows stored top first; else bottom first
    int bitsPerPixel = 0;
    std::vector<std::uint32_t> colours; // the colour table, as platform colours
    std::size_t rows = 0;               // where the rows start in what the reader reads
    std::size_t rowBytes = 0;           // a row's bytes, padding included
};

// Reads the header and the table, checking that the rows are all there; leaves the reader at
// the rows. Raises the picture error for anything it cannot decode safely.
DibLayout ReadDibLayout(ByteReader& reader, DibHeight height);

// Decodes such a bitmap: its header, its colour table and its rows. Leaves the reader just
// after the colour rows. Raises the picture error for anything it cannot decode safely.
TBitmap ReadDib(ByteReader& reader, DibHeight height);

} // namespace platform
