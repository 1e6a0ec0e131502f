// SPDX-License-Identifier: MIT
// Feeds any bytes to the picture and icon decoders: each must decode or raise the bitmap
// error, never read out of bounds or fail in another way. The first byte chooses how the
// rest is used: as a stored picture, as a BMP under a well-formed header (so that the search
// reaches the colour table and the rows at once), or as an icon file.
#include "platform/Exceptions.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/TPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

void CheckShape(const platform::TBitmap& bitmap) {
    if (bitmap.width < 1 || bitmap.height < 1 ||
        bitmap.pixels.size() !=
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        std::abort();
    }
}

void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A stored "TBitmap" whose BMP header takes its size, depth, header kind, row order and
// colour count from the first four bytes of `body`; the rest follows as table and rows.
std::vector<std::uint8_t> StoredWithHeader(std::span<const std::uint8_t> body) {
    if (body.size() < 4) {
        return {};
    }
    constexpr std::uint16_t Depths[] = {1, 4, 8, 24};
    const std::uint32_t width = 1u + body[0] % 64u;
    const std::uint32_t height = 1u + body[1] % 64u;
    const std::uint16_t depth = Depths[body[2] % 4];
    const bool core = (body[2] & 4) != 0;
    const bool topDown = (body[2] & 8) != 0;
    std::vector<std::uint8_t> bmp{'B', 'M'};
    bmp.resize(bmp.size() + 12); // file size, reserved, offset: not used
    AppendLittleEndian(bmp, core ? 12 : 40, 4);
    AppendLittleEndian(bmp, width, core ? 2 : 4);
    AppendLittleEndian(bmp, topDown && !core ? 0u - height : height, core ? 2 : 4);
    AppendLittleEndian(bmp, 1, 2);
    AppendLittleEndian(bmp, depth, 2);
    if (!core) {
        bmp.resize(bmp.size() + 16);         // compression, image size, resolution
        AppendLittleEndian(bmp, body[3], 4); // colours used
        AppendLittleEndian(bmp, 0, 4);
    }
    bmp.insert(bmp.end(), body.begin() + 4, body.end());
    std::vector<std::uint8_t> stored{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    AppendLittleEndian(stored, static_cast<std::uint32_t>(bmp.size()), 4);
    stored.insert(stored.end(), bmp.begin(), bmp.end());
    return stored;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0: {
            platform::TPicture picture;
            picture.ReadData(rest);
            CheckShape(*picture.Bitmap());
            break;
        }
        case 1: {
            platform::TPicture picture;
            picture.ReadData(StoredWithHeader(rest));
            CheckShape(*picture.Bitmap());
            break;
        }
        default:
            CheckShape(platform::DecodeIcon(rest));
        }
    } catch (const platform::EInvalidGraphic&) {
    }
    return 0;
}
