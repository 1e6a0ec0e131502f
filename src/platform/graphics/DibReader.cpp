// SPDX-License-Identifier: MIT
#include "DibReader.h"

#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

// Far beyond any picture of ours, and small enough that a decoded picture stays in memory.
constexpr std::int64_t MaxSide = 16384;
// Tighter than two full sides, which would give 2^28 pixels: 2^26 pixels of 4 bytes take 256 MiB,
// as in a picture of 8192 by 8192.
constexpr std::int64_t MaxPixels = std::int64_t{1} << 26;

constexpr std::uint32_t CoreHeaderSize = 12; // BITMAPCOREHEADER
constexpr std::uint32_t InfoHeaderSize = 40; // BITMAPINFOHEADER
constexpr std::uint32_t Uncompressed = 0;

struct DibHeader {
    // Both sides are held in 64 bits, so negating the lowest 32-bit height cannot overflow.
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top first
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = Uncompressed;
    std::uint32_t coloursUsed = 0; // 0: as many as the bit depth can address
    std::size_t colourEntrySize = 0;
};

// Reads the fields in stored order. The short header has unsigned 16-bit sides, so its rows are
// never top first, and it leaves compression and coloursUsed at their defaults.
DibHeader ReadHeader(ByteReader& reader) {
    DibHeader header;
    const std::uint32_t size = reader.U32();
    if (size == CoreHeaderSize) {
        header.width = reader.U16();
        header.height = reader.U16();
        header.planes = reader.U16();
        header.bitsPerPixel = reader.U16();
        header.colourEntrySize = 3;
    } else if (size == InfoHeaderSize) {
        header.width = reader.I32();
        header.height = reader.I32();
        header.planes = reader.U16();
        header.bitsPerPixel = reader.U16();
        header.compression = reader.U32();
        reader.Skip(12); // image size and resolution: not needed to decode
        header.coloursUsed = reader.U32();
        reader.Skip(4); // important colours
        header.colourEntrySize = 4;
    } else {
        RaiseInvalidBitmap();
    }
    return header;
}

std::vector<std::uint32_t> ReadColourTable(ByteReader& reader, std::size_t count,
                                           std::size_t entrySize) {
    // Dividing avoids an overflowing product, and testing before the vector is made stops a huge
    // count from allocating memory the data cannot fill.
    if (count > reader.Remaining() / entrySize) {
        RaiseInvalidBitmap();
    }
    std::vector<std::uint32_t> colours(count);
    for (auto& colour : colours) {
        const auto entry = reader.Bytes(entrySize); // blue, green, red[, unused]
        // Stored bytes 10 20 30 (hexadecimal) become 0x00102030, with red in the lowest byte.
        colour =
            std::uint32_t{entry[2]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[0]} << 16;
    }
    return colours;
}

// At 4 bits a byte holds two pixels and the mask is 15: byte 0x2A gives index 2, then index 10.
void DecodePaletteRow(std::span<const std::uint8_t> row, int bitsPerPixel,
                      const std::vector<std::uint32_t>& palette, std::uint32_t* out, int width) {
    const int perByte = 8 / bitsPerPixel;
    const auto mask = static_cast<unsigned>((1 << bitsPerPixel) - 1);
    for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits of its byte.
        const int shift = (perByte - 1 - x % perByte) * bitsPerPixel;
        const unsigned index = (row[static_cast<std::size_t>(x / perByte)] >> shift) & mask;
        // The table may hold fewer colours than the bit depth can address, so an index that fits
        // the mask can still lie past its end.
        if (index >= palette.size()) {
            RaiseInvalidBitmap();
        }
        out[x] = palette[index];
    }
}

void DecodeTrueColourRow(std::span<const std::uint8_t> row, std::uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        const auto* bgr = &row[static_cast<std::size_t>(x) * 3];
        out[x] = std::uint32_t{bgr[2]} | std::uint32_t{bgr[1]} << 8 | std::uint32_t{bgr[0]} << 16;
    }
}

} // namespace

DibLayout ReadDibLayout(ByteReader& reader, DibHeight heightMeans) {
    const DibHeader header = ReadHeader(reader);
    const int bpp = header.bitsPerPixel;
    if (header.planes != 1 || header.compression != Uncompressed ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) {
        RaiseInvalidBitmap();
    }
    const bool topDown = header.height < 0;
    std::int64_t rows = std::abs(header.height);
    if (heightMeans == DibHeight::ImageAndMask) {
        if (topDown || rows % 2 != 0) {
            RaiseInvalidBitmap();
        }
        rows /= 2;
    }
    if (header.width < 1 || header.width > MaxSide || rows < 1 || rows > MaxSide ||
        header.width * rows > MaxPixels) {
        RaiseInvalidBitmap();
    }
    const std::uint32_t addressable = bpp == 24 ? 0 : std::uint32_t{1} << bpp;
    if (bpp != 24 && header.coloursUsed > addressable) {
        RaiseInvalidBitmap();
    }
    const std::size_t entries = header.coloursUsed != 0 ? header.coloursUsed : addressable;
    DibLayout layout{static_cast<int>(header.width),
                     static_cast<int>(rows),
                     topDown,
                     bpp,
                     ReadColourTable(reader, entries, header.colourEntrySize),
                     reader.Position(),
                     static_cast<std::size_t>((header.width * bpp + 31) / 32 * 4)};
    if (static_cast<std::size_t>(rows) > reader.Remaining() / layout.rowBytes) {
        RaiseInvalidBitmap();
    }
    return layout;
}

TBitmap ReadDib(ByteReader& reader, DibHeight heightMeans) {
    DibLayout layout = ReadDibLayout(reader, heightMeans);
    TBitmap bitmap;
    bitmap.width = layout.width;
    bitmap.height = layout.height;
    const int bpp = layout.bitsPerPixel;
    if (bpp != 24) {
        bitmap.palette =
            std::move(layout.colours); // a 24-bit picture's table only suggests colours
    }
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) *
                         static_cast<std::size_t>(bitmap.height));
    for (int stored = 0; stored < bitmap.height; ++stored) {
        const int y = layout.topDown ? stored : bitmap.height - 1 - stored;
        auto* out =
            &bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width)];
        const auto row = reader.Bytes(layout.rowBytes);
        if (bpp == 24) {
            DecodeTrueColourRow(row, out, bitmap.width);
        } else {
            DecodePaletteRow(row, bpp, bitmap.palette, out, bitmap.width);
        }
    }
    return bitmap;
}

} // namespace platform
