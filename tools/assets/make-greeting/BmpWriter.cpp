// SPDX-License-Identifier: MIT
#include "BmpWriter.h"

#include "cli/LittleEndian.h"

#include <stdexcept>

namespace greeting {
namespace {

// Builds a complete BMP in memory: both headers, the colour table, the pixel rows and two closing
// bytes, appended in file order. These sizes feed the offset and length fields, so they must
// change together with the bytes written below.
constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t ColourTableSize = 256 * 4;
constexpr std::uint32_t TrailingBytes = 2;
constexpr std::uint32_t PixelsPerMetre = 3798;

} // namespace

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image) {
    if (image.width % 4 != 0) {
        throw std::invalid_argument("the width must be a multiple of 4");
    }
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    const std::uint32_t pixelOffset = FileHeaderSize + InfoHeaderSize + ColourTableSize;
    // A 580 by 435 picture has pixelOffset 14 + 40 + 1024 = 1078 and fileSize 1078 + 252300 + 2 =
    // 253380.
    const std::uint32_t fileSize = pixelOffset + width * height + TrailingBytes;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(fileSize);
    cli::LittleEndianWriter out(bytes);
    out.U8('B');
    out.U8('M');
    out.U32(fileSize);
    out.U16(0);
    out.U16(0);
    out.U32(pixelOffset);

    out.U32(InfoHeaderSize);
    out.U32(width);
    out.U32(height);
    out.U16(1); // planes
    out.U16(8); // bits per pixel
    out.U32(0); // no compression
    out.U32(0); // image size, implied when uncompressed
    out.U32(PixelsPerMetre);
    out.U32(PixelsPerMetre);
    out.U32(0); // colours used: all 256
    out.U32(0); // all colours important

    // BMP colour table entries are blue, green, red and a zero byte, not RGB.
    for (const Colour c : image.palette) {
        out.U8(c.b);
        out.U8(c.g);
        out.U8(c.r);
        out.U8(0);
    }
    // The test comes before the decrement, so the unsigned counter runs from height - 1 to 0 and a
    // height of 0 writes no rows.
    for (std::uint32_t row = height; row-- > 0;) {
        const auto first = image.indices.begin() + static_cast<std::ptrdiff_t>(row * width);
        bytes.insert(bytes.end(), first, first + static_cast<std::ptrdiff_t>(width));
    }
    out.U16(0);
    return bytes;
}

} // namespace greeting
