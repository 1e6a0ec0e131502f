// SPDX-License-Identifier: MIT
#include "Icon.h"

#include "DibReader.h"

namespace platform {
namespace {

// Decodes the first image of an icon through ReadDib, using a second reader limited to that
// image's bytes so that decoding cannot run on into the rest of the file.
constexpr std::uint16_t IconType = 1;
constexpr std::size_t DirectoryEntrySize = 16;

} // namespace

TBitmap DecodeIcon(std::span<const std::uint8_t> file) {
    ByteReader directory(file);
    const std::uint16_t reserved = directory.U16();
    const std::uint16_t type = directory.U16();
    const std::uint16_t count = directory.U16();
    if (reserved != 0 || type != IconType || count == 0) {
        RaiseInvalidBitmap();
    }
    // The entry's size, colour and depth bytes repeat what the image's own header says.
    directory.Skip(DirectoryEntrySize - 8);
    const std::uint32_t imageSize = directory.U32();
    const std::uint32_t imageOffset = directory.U32();

    directory.SeekTo(imageOffset);
    ByteReader image(directory.Bytes(imageSize));
    TBitmap bitmap = ReadDib(image, DibHeight::ImageAndMask);
    // The mask has one bit per pixel in rows padded to 4 bytes: 48 pixels take 8 bytes. Skipping
    // it raises the error if it is cut short.
    const auto maskRowBytes = static_cast<std::size_t>((bitmap.width + 31) / 32 * 4);
    image.Skip(maskRowBytes * static_cast<std::size_t>(bitmap.height));
    return bitmap;
}

} // namespace platform
