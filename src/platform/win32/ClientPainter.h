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
// does not declare itself aware of it. The pixels go through a copy in the system's own
// order (blue in the low byte), so that each change is converted once and copied to the
// screen as it is.
class ClientPainter {
public:
    explicit ClientPainter(const TControlCanvas& canvas) : canvas_(canvas) {}
    ~ClientPainter();
    ClientPainter(const ClientPainter&) = delete;
    ClientPainter& operator=(const ClientPainter&) = delete;

    // Copies the canvas's area to the same place of the client area.
    void Paint(HDC client, Rect area);
    // Copies the tiles the written pixels fall in, each row's neighbouring tiles as one
    // rectangle: scattered flakes cost a few small copies, not the whole canvas.
    void PaintWritten(HDC client, std::span<const TControlCanvas::Written> writes);

private:
    static constexpr int TileSide = 32;

    // Makes the copy the canvas's size, its pixels yet unset; false if the system refuses.
    bool Fit(HDC client);
    void Show(HDC client, Rect area) const;

    const TControlCanvas& canvas_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr; // the memory context's own bitmap, given back before deletion
    std::uint32_t* pixels_ = nullptr;
    Size size_{0, 0};
    std::vector<std::uint8_t> dirty_; // one per tile, rows of tiles top first
};

} // namespace platform::win32
