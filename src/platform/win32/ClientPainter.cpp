// SPDX-License-Identifier: MIT
#include "ClientPainter.h"

#include <algorithm>

namespace platform::win32 {
namespace {

// 0xFFBBGGRR, as the canvas holds it, to the system's 0x00RRGGBB.
std::uint32_t SystemPixel(std::uint32_t canvas) {
    // Swaps the outer bytes and drops the top one: 0xFF112233 becomes 0x00332211.
    return (canvas & 0xFFu) << 16 | (canvas & 0xFF00u) | (canvas >> 16 & 0xFFu);
}

} // namespace

ClientPainter::~ClientPainter() {
    if (memory_ != nullptr) {
        // A bitmap still selected into a context cannot be deleted, so the context's own goes back
        // in first.
        SelectObject(memory_, original_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
    }
}

// The context is made once and kept; only the bitmap is replaced, when the canvas's size changes.
bool ClientPainter::Fit(HDC client) {
    const Size size{canvas_.Width(), canvas_.Height()};
    if (memory_ != nullptr && size.width == size_.width && size.height == size_.height) {
        return true;
    }
    if (memory_ == nullptr) {
        memory_ = CreateCompatibleDC(client);
        if (memory_ == nullptr) {
            return false;
        }
        original_ = GetCurrentObject(memory_, OBJ_BITMAP);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // The system makes no bitmap without pixels, so an empty canvas gets one of 1 by 1; size_
    // keeps the true size, and clipping then leaves nothing to draw.
    info.bmiHeader.biWidth = std::max(size.width, 1);
    info.bmiHeader.biHeight = -std::max(size.height, 1); // rows top first, as the canvas's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        // The old bitmap, pixels_ and size_ still belong together here, so the next call simply
        // tries again.
        return false;
    }
    // Selecting the new bitmap frees the old one from the context, which must happen before it is
    // deleted.
    SelectObject(memory_, bitmap);
    DeleteObject(bitmap_);
    bitmap_ = bitmap;
    pixels_ = static_cast<std::uint32_t*>(bits);
    size_ = size;
    return true;
}

void ClientPainter::Show(HDC client, Rect area) const {
    BitBlt(client, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_,
           area.left, area.top, SRCCOPY);
}

void ClientPainter::Paint(HDC client, Rect area) {
    if (!Fit(client)) {
        return;
    }
    // Clipping to the copy's size keeps the row loop inside both pixel arrays.
    const Rect clipped{std::max(area.left, 0), std::max(area.top, 0),
                       std::min(area.right, size_.width), std::min(area.bottom, size_.height)};
    if (clipped.Empty()) {
        return;
    }
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        const std::uint32_t* from = canvas_.Bits() + y * canvas_.Stride();
        // At 32 bits a pixel the copy's rows have no padding, so they lie size_.width apart, while
        // the canvas has its own stride.
        std::uint32_t* to = pixels_ + static_cast<std::ptrdiff_t>(y) * size_.width;
        std::transform(from + clipped.left, from + clipped.right, to + clipped.left, SystemPixel);
    }
    GdiFlush(); // the system may still be drawing into the copy
    Show(client, clipped);
}

void ClientPainter::PaintWritten(HDC client, std::span<const TControlCanvas::Written> writes) {
    if (!Fit(client)) {
        return;
    }
    // Rounded up, so that a partial tile at the edge counts: a width of 100 gives 131 / 32 = 4
    // columns, the last 4 pixels wide.
    const int columns = (size_.width + TileSide - 1) / TileSide;
    const int rows = (size_.height + TileSide - 1) / TileSide;
    dirty_.assign(static_cast<std::size_t>(columns * rows), 0);
    for (const auto& group : writes) {
        const std::uint32_t pixel = SystemPixel(group.colour);
        for (const Point& p : group.points) {
            if (p.x >= 0 && p.y >= 0 && p.x < size_.width && p.y < size_.height) {
                pixels_[static_cast<std::ptrdiff_t>(p.y) * size_.width + p.x] = pixel;
                // With 4 columns, the point (70, 40) marks tile 40 / 32 * 4 + 70 / 32 = 6.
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
            // Marked tiles 1 and 2 become one copy from x = 32 to 96; a run reaching the last
            // column is cut at the canvas's edge.
            const int first = column;
            while (column < columns && tiles[column] != 0) {
                ++column;
            }
            Show(client,
                 {first * TileSide, row * TileSide, std::min(column * TileSide, size_.width),
                  std::min((row + 1) * TileSide, size_.height)});
        }
    }
}

} // namespace platform::win32
