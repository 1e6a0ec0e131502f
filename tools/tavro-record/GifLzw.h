// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrorecord {

// GIF's LZW coding of one image's indices, each below 1 << minCodeSize, appended to `out` as
// the image's data: the minimum code size, then sub-blocks of at most 255 bytes and the
// empty one that ends them.
void AppendGifLzw(int minCodeSize, std::span<const std::uint8_t> indices,
                  std::vector<std::uint8_t>& out);

} // namespace tavrorecord
