// SPDX-License-Identifier: MIT
#include "PictureMessage.h"

#include "SkyLayout.h"
#include "platform/graphics/ByteReader.h"

#include <optional>
#include <string_view>

namespace message {
namespace {

// Paints a message into a copy of a stored picture. Read checks the headers and works out where
// the rows start, how long they are and which colour index to use; DrawIntoPicture then writes
// that index for the pixels ForEachMessagePixel reports. The headers and colour table stay as they
// were, so the size does not change.
struct IndexedPicture {
    std::size_t rows; // where the pixel rows start in the stored form
    std::size_t width;
    std::size_t height;
    std::size_t stride;
    std::uint8_t colourIndex; // MessageColour's entry in the colour table
};

// Finds the pixel rows and the message's colour in the stored form, read as the loader reads
// it: the rows follow the colour table directly.
IndexedPicture Read(std::span<const std::uint8_t> data) {
    platform::ByteReader reader(data);
    const auto className = reader.Bytes(reader.U8());
    if (std::string_view(reinterpret_cast<const char*>(className.data()), className.size()) !=
        "TBitmap") {
        platform::RaiseInvalidBitmap();
    }
    const std::uint32_t fileSize = reader.U32();
    // Later offsets count from the BMP's first byte. After the length byte, "TBitmap" and the
    // 4-byte size, that is 1 + 7 + 4 = 12.
    const std::size_t file = reader.Position();
    if (reader.Remaining() < fileSize || reader.U16() != 0x4D42) { // "BM"
        platform::RaiseInvalidBitmap();
    }
    reader.SeekTo(file + 14);
    const std::uint32_t headerSize = reader.U32();
    const std::int32_t width = reader.I32();
    const std::int32_t height = reader.I32();
    (void)reader.U16(); // planes
    const std::uint16_t bits = reader.U16();
    const std::uint32_t compression = reader.U32();
    // The colour count lies 32 bytes into the info header, which follows the 14-byte file header.
    reader.SeekTo(file + 46);
    std::uint32_t colours = reader.U32();
    // A negative height marks a BMP stored top row first. Refusing it lets DrawIntoPicture count
    // rows from the bottom.
    if (headerSize != 40 || width <= 0 || height <= 0 || bits != 8 || compression != 0 ||
        colours > 256) {
        platform::RaiseInvalidBitmap();
    }
    // In an 8-bit BMP a count of 0 stands for the full table of 256.
    colours = colours == 0 ? 256 : colours;
    reader.SeekTo(file + 14 + headerSize);
    std::optional<std::uint8_t> index;
    for (std::uint32_t i = 0; i < colours; ++i) {
        const auto entry = reader.Bytes(4); // blue, green, red, 0
        // Put together as 0x00BBGGRR to match MessageColour: the bytes 48, 192, 240 give
        // 0x0030C0F0.
        const std::uint32_t colour =
            std::uint32_t{entry[2]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[0]} << 16;
        // If the colour occurs twice, the first entry is used.
        if (colour == MessageColour && !index) {
            index = static_cast<std::uint8_t>(i);
        }
    }
    if (!index) {
        platform::RaiseInvalidBitmap();
    }
    // BMP rows are padded to a multiple of 4 bytes, so a width of 585 gives a stride of 588.
    IndexedPicture picture{reader.Position(), static_cast<std::size_t>(width),
                           static_cast<std::size_t>(height),
                           (static_cast<std::size_t>(width) + 3) / 4 * 4, *index};
    reader.Skip(picture.stride * picture.height);
    return picture;
}

} // namespace

std::vector<std::uint8_t> DrawIntoPicture(std::span<const std::uint8_t> pictureData,
                                          const Message& message) {
    const IndexedPicture picture = Read(pictureData);
    std::vector<std::uint8_t> drawn(pictureData.begin(), pictureData.end());
    ForEachMessagePixel(message, [&](int x, int y) {
        const auto column = static_cast<std::size_t>(x);
        const auto row = static_cast<std::size_t>(y);
        // A negative coordinate becomes a huge unsigned value, so this test drops it along with
        // those past the right or bottom edge.
        if (column < picture.width && row < picture.height) { // rows bottom first
            // In a picture 433 rows high, y = 2 is stored as row 430.
            drawn[picture.rows + (picture.height - 1 - row) * picture.stride + column] =
                picture.colourIndex;
        }
    });
    return drawn;
}

} // namespace message
