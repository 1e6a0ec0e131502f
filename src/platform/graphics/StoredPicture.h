// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// A picture's stored form, as a form's description holds it: a length byte and the graphic's
// class name, a 32-bit little-endian length and that many bytes of the graphic's file.
inline constexpr std::string_view BitmapClass = "TBitmap"; // a BMP file; the one kind read

// The BMP file a stored picture holds; raises the picture error when it holds none.
std::span<const std::uint8_t> StoredBmpFile(std::span<const std::uint8_t> data);
// Raises std::length_error when the name or the file is too long for the form.
std::vector<std::uint8_t> StoreGraphic(std::string_view className,
                                       std::span<const std::uint8_t> file);

} // namespace platform
