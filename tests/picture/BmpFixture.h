// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace picturetest {

// What a hand-made BMP says about itself; the defaults give a valid 2x2 8-bit file.
struct BmpFields {
    std::uint32_t headerSize = 40; // 12 writes the core header
    std::int32_t width = 2;
    std::int32_t height = 2; // negative: rows stored top first
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 8;
    std::uint32_t compression = 0;
    // 40-byte header only; unset writes the colour table's size.
    std::optional<std::uint32_t> coloursUsed = std::nullopt;
    std::vector<std::uint32_t> colourTable{0x000000, 0x0000FF}; // 0x00BBGGRR, all written
    std::vector<std::uint32_t> pixels{0, 1, 1, 0}; // indices (or 24-bit colours), top row first
    std::uint32_t fileSizeField = 0;               // 0: the true size
    std::uint32_t pixelOffsetField = 0;            // 0: the true offset
};

std::vector<std::uint8_t> MakeBmp(const BmpFields& fields);

// The picture's stored form: class name with its length byte, 32-bit length, then `file`.
std::vector<std::uint8_t> StoredPicture(std::span<const std::uint8_t> file,
                                        std::string_view className = "TBitmap");

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

} // namespace picturetest
