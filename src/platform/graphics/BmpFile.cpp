// SPDX-License-Identifier: MIT
#include "BmpFile.h"

namespace platform {

namespace {

// Leaves the reader at the bitmap's info header.
void ReadFileHeader(ByteReader& reader) {
    const auto tag = reader.Bytes(2);
    if (tag[0] != 'B' || tag[1] != 'M') {
        RaiseInvalidBitmap();
    }
    reader.Skip(12); // file size, reserved words and pixel offset are not trusted
}

} // namespace

TBitmap DecodeBmp(std::span<const std::uint8_t> file) {
    ByteReader reader(file);
    ReadFileHeader(reader);
    return ReadDib(reader, DibHeight::Image);
}

DibLayout ReadBmpLayout(std::span<const std::uint8_t> file) {
    ByteReader reader(file);
    ReadFileHeader(reader);
    return ReadDibLayout(reader, DibHeight::Image);
}

} // namespace platform
