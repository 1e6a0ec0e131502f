// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"

#include <concepts>
#include <cstdint>

namespace snow {

// What the snow needs of a surface: one pixel read, one pixel write, nothing buffered.
// A concept rather than a virtual base so that the step inlines its ~700 calls a tick.
template <class S>
concept WindowSurface = requires(S& s, std::int32_t x, std::int32_t y, TColor c) {
    { s.GetPixel(x, y) } -> std::same_as<TColor>;
    s.SetPixel(x, y, c);
};

} // namespace snow
