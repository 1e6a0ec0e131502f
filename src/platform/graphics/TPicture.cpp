#include "TPicture.h"

#include "BmpFile.h"
#include "ByteReader.h"

#include <algorithm>
#include <string_view>

namespace platform {

void TPicture::ReadData(std::span<const std::uint8_t> data) {
    ByteReader reader(data);
    const auto className = reader.Bytes(reader.U8());
    constexpr std::string_view BitmapClass = "TBitmap";
    if (!std::ranges::equal(className, BitmapClass)) {
        RaiseInvalidBitmap();
    }
    const auto file = reader.Bytes(reader.U32());
    bitmap_ = DecodeBmp(file);
}

} // namespace platform
