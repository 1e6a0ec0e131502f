// SPDX-License-Identifier: MIT
#include "BmpFixture.h"

namespace picturetest {
namespace {

// Low byte first. Bits above the sixteenth are dropped, which lets AppendU32 pass its whole value
// for the lower half: 0x12345678 comes out as 78 56 34 12.
void AppendU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    AppendU16(out, value);
    AppendU16(out, value >> 16);
}

// `row` counts from the top of the picture, as fields.pixels does; MakeBmp decides in which order
// rows are stored. The pixels must hold width times height entries.
void AppendRow(std::vector<std::uint8_t>& out, const BmpFields& fields, std::size_t row) {
    const auto width = static_cast<std::size_t>(fields.width);
    const auto start = out.size();
    if (fields.bitsPerPixel == 24) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t colour = fields.pixels[row * width + x];
            out.push_back(static_cast<std::uint8_t>(colour >> 16)); // blue first
            out.push_back(static_cast<std::uint8_t>(colour >> 8));
            out.push_back(static_cast<std::uint8_t>(colour));
        }
    } else if (fields.bitsPerPixel == 1 || fields.bitsPerPixel == 4 || fields.bitsPerPixel == 8) {
        const unsigned bits = fields.bitsPerPixel;
        unsigned filled = 0;
        std::uint8_t byte = 0;
        for (std::size_t x = 0; x < width; ++x) {
            // Earlier pixels move up, so the leftmost ends in the highest bits. The index is not
            // masked: one too large for the depth would spill into its neighbour's bits.
            byte = static_cast<std::uint8_t>(std::uint32_t{byte} << bits |
                                             fields.pixels[row * width + x]);
            filled += bits;
            if (filled == 8) {
                out.push_back(byte);
                filled = 0;
                byte = 0;
            }
        }
        // A last byte that is only partly filled is moved up to the high end: two 1-bit pixels 0,
        // 1 give binary 01, shifted by 6 to 0x40.
        if (filled != 0) {
            out.push_back(static_cast<std::uint8_t>(std::uint32_t{byte} << (8 - filled)));
        }
    } else { // a depth the loader refuses: rows of zeros, as long as the depth asks
        out.resize(out.size() + (width * fields.bitsPerPixel + 7) / 8, 0);
    }
    // Rows are padded to four bytes counted from the row's own start, since the pixel data need
    // not begin at a multiple of four: the default fields put it at 14 + 40 + 8 = 62.
    while ((out.size() - start) % 4 != 0) {
        out.push_back(0);
    }
}

} // namespace

std::vector<std::uint8_t> MakeBmp(const BmpFields& fields) {
    std::vector<std::uint8_t> out{'B', 'M'};
    AppendU32(out, 0); // file size, filled in below
    AppendU32(out, 0); // reserved
    AppendU32(out, 0); // pixel offset, filled in below
    AppendU32(out, fields.headerSize);
    // The core header holds 16-bit dimensions and ends after the depth, so compression and
    // coloursUsed have no effect here.
    if (fields.headerSize == 12) {
        AppendU16(out, static_cast<std::uint32_t>(fields.width));
        AppendU16(out, static_cast<std::uint32_t>(fields.height));
        AppendU16(out, fields.planes);
        AppendU16(out, fields.bitsPerPixel);
    } else {
        AppendU32(out, static_cast<std::uint32_t>(fields.width));
        AppendU32(out, static_cast<std::uint32_t>(fields.height));
        AppendU16(out, fields.planes);
        AppendU16(out, fields.bitsPerPixel);
        AppendU32(out, fields.compression);
        AppendU32(out, 0);    // image size
        AppendU32(out, 3798); // resolution
        AppendU32(out, 3798);
        AppendU32(out, fields.coloursUsed.value_or(
                           static_cast<std::uint32_t>(fields.colourTable.size())));
        AppendU32(out, 0);
        // The fields above fill exactly 40 bytes, so this changes nothing at that size; a smaller
        // headerSize cuts the last of them off again.
        out.resize(14 + fields.headerSize, 0); // any larger header is written as zeros
    }
    for (const std::uint32_t colour : fields.colourTable) {
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour));
        if (fields.headerSize != 12) {
            out.push_back(0);
        }
    }
    const auto pixelOffset = static_cast<std::uint32_t>(out.size());
    const auto rows = static_cast<std::size_t>(fields.height < 0 ? -fields.height : fields.height);
    for (std::size_t stored = 0; stored < rows; ++stored) {
        // With a positive height the bottom row is stored first: of two rows, stored 0 takes row 1
        // and stored 1 takes row 0.
        AppendRow(out, fields, fields.height < 0 ? stored : rows - 1 - stored);
    }
    // Both fields are patched last because the true values are known only now. Zero in the
    // override means the true value, so a file stating zero needs PutU32 on the result.
    PutU32(out, 2,
           fields.fileSizeField != 0 ? fields.fileSizeField
                                     : static_cast<std::uint32_t>(out.size()));
    PutU32(out, 10, fields.pixelOffsetField != 0 ? fields.pixelOffsetField : pixelOffset);
    return out;
}

// With the default name, 1 + 7 + 4 = 12 bytes come before the file. The length byte holds names of
// up to 255 characters.
std::vector<std::uint8_t> StoredPicture(std::span<const std::uint8_t> file,
                                        std::string_view className) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(className.size())};
    out.insert(out.end(), className.begin(), className.end());
    const auto at = out.size();
    out.resize(at + 4);
    PutU32(out, at, static_cast<std::uint32_t>(file.size()));
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// Overwrites four bytes in place, low byte first, and never grows the vector: at + 4 must not
// exceed its size.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace picturetest
