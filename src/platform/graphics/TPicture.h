// SPDX-License-Identifier: MIT
#pragma once

#include "TBitmap.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// The picture of a picture control, empty until read from its stored form.
class TPicture {
public:
    // From its stored form (StoredPicture.h) holding a BMP file. Raises EInvalidGraphic ("Image
    // bitmap incorrecte") and keeps the previous picture when the data cannot be decoded.
    void ReadData(std::span<const std::uint8_t> data);

    // Null while the picture is empty.
    [[nodiscard]] const TBitmap* Bitmap() const { return bitmap_ ? &*bitmap_ : nullptr; }

private:
    std::optional<TBitmap> bitmap_;
};

} // namespace platform
