// SPDX-License-Identifier: MIT
#include "PictureMessage.h"

#include "SkyLayout.h"
#include "platform/graphics/BmpFile.h"
#include "platform/graphics/StoredPicture.h"

#include <algorithm>

namespace message {
namespace {

struct IndexedPicture {
    std::size_t rows; // where the pixel rows start in the stored form
    platform::DibLayout layout;
    std::uint8_t colourIndex; // MessageColour's entry in the colour table
};

// Finds the pixel rows and the message's colour in the stored form, read as the picture's
// loader reads it.
IndexedPicture Read(std::span<const std::uint8_t> data) {
    const auto file = platform::StoredBmpFile(data);
    platform::DibLayout layout = platform::ReadBmpLayout(file);
    const auto& colours = layout.colours;
    const auto entry = std::find(colours.begin(), colours.end(), MessageColour);
    if (layout.bitsPerPixel != 8 || entry == colours.end()) {
        platform::RaiseInvalidBitmap();
    }
    const auto index = static_cast<std::uint8_t>(entry - colours.begin());
    const auto rows = static_cast<std::size_t>(file.data() - data.data()) + layout.rows;
    return {rows, std::move(layout), index};
}

} // namespace

std::vector<std::uint8_t> DrawIntoPicture(std::span<const std::uint8_t> pictureData,
                                          const Message& message) {
    const IndexedPicture picture = Read(pictureData);
    std::vector<std::uint8_t> drawn(pictureData.begin(), pictureData.end());
    ForEachMessagePixel(message, [&](int x, int y) {
        const platform::DibLayout& layout = picture.layout;
        if (x < 0 || x >= layout.width || y < 0 || y >= layout.height) {
            return;
        }
        const auto stored = static_cast<std::size_t>(layout.topDown ? y : layout.height - 1 - y);
        drawn[picture.rows + stored * layout.rowBytes + static_cast<std::size_t>(x)] =
            picture.colourIndex;
    });
    return drawn;
}

} // namespace message
