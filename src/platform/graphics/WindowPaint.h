// SPDX-License-Identifier: MIT
#pragma once

#include "Geometry.h"
#include "PixelRows.h"
#include "TBitmap.h"

#include <cstdint>

namespace platform {

// Pixels to paint on.
struct PixelBuffer : PixelRows<std::uint32_t> {
    // OR-ed into every written pixel: 0 for our surfaces, 0xFF000000 for the window's canvas.
    std::uint32_t opaque;
};

// The window's picture control: its rectangle in content coordinates and its picture
// (null for none).
struct ImageControl {
    Rect bounds;
    const TBitmap* picture;
};

// Repaints `region` (target coordinates, clipped to the target) as the window does: fill
// with the ground, the window's colour (0x00BBGGRR), then the control draws its picture at
// its own size with the picture's top-left on the control's top-left, clipped to the control
// and the region.
// `scroll` is the content offset: content point (cx, cy) lands on target pixel
// (cx - scroll.x, cy - scroll.y).
void PaintWindowRegion(PixelBuffer target, Rect region, Point scroll, const ImageControl& image,
                       std::uint32_t ground);

} // namespace platform
