// SPDX-License-Identifier: MIT
#include "IcoFile.h"

#include "VgaPalette.h"
#include "cli/LittleEndian.h"

namespace makeicon {
namespace {

constexpr std::uint32_t DirectorySize = 6 + 16; // the directory with its one entry
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t ColourRowBytes = IconSide / 2; // two pixels a byte, already 4-aligned
constexpr std::uint32_t MaskRowBytes = 4;              // 32 bits, one a pixel
constexpr std::uint32_t PixelBytes = (ColourRowBytes + MaskRowBytes) * IconSide;
constexpr std::uint32_t ImageSize = InfoHeaderSize + 16 * 4 + PixelBytes;

} // namespace

std::vector<std::uint8_t> EncodeIco(const IconGrid& grid) {
    std::vector<std::uint8_t> bytes;
    cli::LittleEndianWriter out(bytes);
    out.U16(0);             // reserved
    out.U16(1);             // an icon, not a cursor
    out.U16(1);             // one image
    out.U8(IconSide);       // width
    out.U8(IconSide);       // height
    out.U8(16);             // colours
    out.U8(0);              // reserved
    out.U16(1);             // planes
    out.U16(4);             // bits per pixel
    out.U32(ImageSize);     // bytes of the image
    out.U32(DirectorySize); // where it starts

    out.U32(InfoHeaderSize);
    out.U32(IconSide);
    out.U32(IconSide * 2); // the colour rows and the mask rows
    out.U16(1);            // planes
    out.U16(4);            // bits per pixel
    out.U32(0);            // uncompressed
    out.U32(PixelBytes);
    out.U32(0); // no resolution
    out.U32(0);
    out.U32(0); // colours used: all 16
    out.U32(0); // important colours: all
    for (const auto& colour : VgaPalette) {
        out.U8(colour.blue);
        out.U8(colour.green);
        out.U8(colour.red);
        out.U8(0);
    }
    for (auto row = grid.rbegin(); row != grid.rend(); ++row) { // bottom row first
        for (std::size_t x = 0; x < row->size(); x += 2) {
            out.U8(static_cast<std::uint32_t>((*row)[x] << 4 | (*row)[x + 1]));
        }
    }
    for (std::uint32_t i = 0; i < MaskRowBytes * IconSide; ++i) {
        out.U8(0); // clear: the colour shows
    }
    return bytes;
}

} // namespace makeicon
