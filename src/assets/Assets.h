// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace assets {

// Image1's Picture.Data: the greeting picture in its stored form ("TBitmap", then the BMP).
std::span<const std::uint8_t> GreetingPictureData();

// The application icon "MAINICON", as an .ico file.
std::span<const std::uint8_t> MainIconData();

} // namespace assets
