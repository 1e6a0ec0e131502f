// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Exceptions.h"

namespace platform {

inline constexpr const char* InvalidBitmapMessage = "Image bitmap incorrecte";

// Every reason a picture cannot be decoded is reported the same way.
[[noreturn]] inline void RaiseInvalidBitmap() {
    throw EInvalidGraphic(InvalidBitmapMessage);
}

} // namespace platform
