// SPDX-License-Identifier: MIT
#include "TPicture.h"

#include "BmpFile.h"
#include "StoredPicture.h"

namespace platform {

// Unwraps and decodes before assigning, so an exception from either leaves bitmap_ unchanged.
void TPicture::ReadData(std::span<const std::uint8_t> data) {
    bitmap_ = DecodeBmp(StoredBmpFile(data));
}

} // namespace platform
