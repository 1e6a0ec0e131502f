// SPDX-License-Identifier: MIT
#include "BmpFile.h"

#include "DibReader.h"

namespace platform {

TBitmap DecodeBmp(std::span<const std::uint8_t> file) {
    ByteReader reader(file);
    const auto tag = reader.Bytes(2);
    if (tag[0] != 'B' || tag[1] != 'M') {
        RaiseInvalidBitmap();
    }
    reader.Skip(12); // file size, reserved words and pixel offset are not trusted
    return ReadDib(reader, DibHeight::Image);
}

} // namespace platform
