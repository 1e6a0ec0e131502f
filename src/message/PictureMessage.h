// SPDX-License-Identifier: MIT
#pragma once

#include "Message.h"

#include <cstdint>
#include <span>
#include <vector>

namespace message {

// A picture's stored form (Picture.Data: "TBitmap", then an 8-bit BMP file) with the message
// drawn into its sky in MessageColour, which must be in the picture's colour table: the
// colours stay the picture's own. Raises the picture error for data that is no such picture.
std::vector<std::uint8_t> DrawIntoPicture(std::span<const std::uint8_t> pictureData,
                                          const Message& message);

} // namespace message
