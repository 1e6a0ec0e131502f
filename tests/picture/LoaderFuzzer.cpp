// Feeds any bytes to the picture and icon decoders: each must decode or raise the bitmap
// error, never read out of bounds or fail in another way.
#include "platform/Exceptions.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/TPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void CheckShape(const platform::TBitmap& bitmap) {
    if (bitmap.width < 1 || bitmap.height < 1 ||
        bitmap.pixels.size() !=
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        platform::TPicture picture;
        picture.ReadData(bytes);
        CheckShape(*picture.Bitmap());
    } catch (const platform::EInvalidGraphic&) {
    }
    try {
        CheckShape(platform::DecodeIcon(bytes));
    } catch (const platform::EInvalidGraphic&) {
    }
    return 0;
}
