// SPDX-License-Identifier: MIT
#pragma once

#include "message/Message.h"
#include "snow/MemorySurface.h"

#include <cstdint>

namespace snowscene {

// The desktop window's client area and outer size, frame and caption included.
inline constexpr std::int32_t ClientWidth = 585;
inline constexpr std::int32_t ClientHeight = 441;
inline constexpr std::int32_t OuterWidth = 593;
inline constexpr std::int32_t OuterHeight = 468;

// Paints the surface as the window paints its client area: black ground, the built-in
// picture in its control with the message in its sky. Throws the picture's decoding error.
void PaintGreetingWindow(snow::MemorySurface& surface, const message::Message& message);

} // namespace snowscene
