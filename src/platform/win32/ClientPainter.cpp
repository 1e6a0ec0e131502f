// SPDX-License-Identifier: MIT
#include "ClientPainter.h"

#include <algorithm>

namespace platform::win32 {
namespace {

// The canvas's pixels as the system reads them: 32 bits, red in the low byte, as they are
// stored, so that nothing is converted on the way.
struct CanvasBitmapInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

} // namespace

void ClientPainter::Paint(HDC client, Rect area) const {
    const Rect clipped{std::max(area.left, 0), std::max(area.top, 0),
                       std::min(area.right, canvas_.Width()),
                       std::min(area.bottom, canvas_.Height())};
    if (clipped.Empty()) {
        return;
    }
    const int height = clipped.bottom - clipped.top;
    // A top-down bitmap of just the area's rows: its first row is the area's first.
    CanvasBitmapInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = static_cast<LONG>(canvas_.Stride());
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0x000000FFu;
    info.masks[1] = 0x0000FF00u;
    info.masks[2] = 0x00FF0000u;
    const std::uint32_t* rows = canvas_.Bits() + clipped.top * canvas_.Stride();
    SetDIBitsToDevice(client, clipped.left, clipped.top,
                      static_cast<DWORD>(clipped.right - clipped.left), static_cast<DWORD>(height),
                      clipped.left, 0, 0, static_cast<UINT>(height), rows,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

void ClientPainter::PaintWritten(HDC client, std::span<const TControlCanvas::Written> writes) {
    const int columns = (canvas_.Width() + TileSide - 1) / TileSide;
    const int rows = (canvas_.Height() + TileSide - 1) / TileSide;
    dirty_.assign(static_cast<std::size_t>(columns * rows), 0);
    for (const auto& group : writes) {
        for (const Point& p : group.points) {
            if (p.x >= 0 && p.y >= 0 && p.x < canvas_.Width() && p.y < canvas_.Height()) {
                dirty_[static_cast<std::size_t>(p.y / TileSide * columns + p.x / TileSide)] = 1;
            }
        }
    }
    for (int row = 0; row < rows; ++row) {
        const auto* tiles = dirty_.data() + row * columns;
        for (int column = 0; column < columns;) {
            if (tiles[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && tiles[column] != 0) {
                ++column;
            }
            Paint(client,
                  {first * TileSide, row * TileSide, column * TileSide, (row + 1) * TileSide});
        }
    }
}

} // namespace platform::win32
