// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TControlCanvas.h"

#include <cstdint>
#include <span>
#include <vector>
#include <windows.h>

namespace platform::win32 {

// Puts the canvas's pixels on a window's client area, one screen pixel per canvas pixel:
// Windows scales the whole window itself where the display is scaled, since the program
// does not declare itself aware of it.
class ClientPainter {
public:
    explicit ClientPainter(const TControlCanvas& canvas) : canvas_(canvas) {}

    // Copies the canvas's area to the same place of the client area.
    void Paint(HDC client, Rect area) const;
    // Copies the tiles the written pixels fall in, each row's neighbouring tiles as one
    // rectangle: scattered flakes cost a few small copies, not the whole canvas.
    void PaintWritten(HDC client, std::span<const TControlCanvas::Written> writes);

private:
    static constexpr int TileSide = 32;

    const TControlCanvas& canvas_;
    std::vector<std::uint8_t> dirty_; // one per tile, rows of tiles top first
};

} // namespace platform::win32
