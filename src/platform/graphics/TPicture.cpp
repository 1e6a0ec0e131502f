// SPDX-License-Identifier: MIT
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
    // std::equal, not std::ranges::equal: emscripten's C++ library has no ranges algorithms yet.
    if (!std::equal(className.begin(), className.end(), BitmapClass.begin(), BitmapClass.end())) {
        RaiseInvalidBitmap();
    }
    const auto file = reader.Bytes(reader.U32());
    bitmap_ = DecodeBmp(file);
}

} // namespace platform
