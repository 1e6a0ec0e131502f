#pragma once

#include "Colors.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

namespace platform {

// The window's client-area pixels, one read or write at a time, as the screen shows them.
// Holds the window's retained image; pixels outside the part of the client area that can
// be seen read CLR_INVALID and ignore writes. Every write is remembered until the window
// sends it to the screen.
class TControlCanvas {
public:
    TControlCanvas();

    [[nodiscard]] TColor GetPixel(std::int32_t x, std::int32_t y) const {
        if (!Visible(x, y)) {
            return CLR_INVALID;
        }
        return Pixel(x, y) & 0x00FFFFFFu;
    }

    void SetPixel(std::int32_t x, std::int32_t y, TColor colour) {
        if (!Visible(x, y)) {
            return;
        }
        Pixel(x, y) = colour | Opaque;
        const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(x);
        if (written_[at] == 0) {
            written_[at] = 1;
            writes_.push_back(static_cast<std::uint32_t>(at));
        }
    }

    // The window's side.
    static constexpr std::uint32_t Opaque = 0xFF000000u; // the image's unused byte, kept at 255
    void Resize(int width, int height);                  // contents are lost
    void SetVisibleRect(const QRect& visible);           // client coordinates; empty when hidden
    [[nodiscard]] QImage& Image() { return image_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

    // The pixels written since the last call, grouped by their colour now, then forgotten.
    struct Written {
        TColor colour;
        std::vector<QPoint> points;
    };
    std::vector<Written> TakeWrites();
    void ForgetWrites();

private:
    [[nodiscard]] bool Visible(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(x - visibleLeft_) < visibleWidth_ &&
               static_cast<std::uint32_t>(y - visibleTop_) < visibleHeight_;
    }
    [[nodiscard]] std::uint32_t& Pixel(std::int32_t x, std::int32_t y) const {
        return bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x];
    }

    QImage image_;
    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0; // in pixels
    int width_ = 0;
    int height_ = 0;
    std::int32_t visibleLeft_ = 0;
    std::int32_t visibleTop_ = 0;
    std::uint32_t visibleWidth_ = 0;
    std::uint32_t visibleHeight_ = 0;
    std::vector<std::uint8_t> written_; // one flag per pixel
    std::vector<std::uint32_t> writes_; // pixel indices, in first-write order
};

} // namespace platform
