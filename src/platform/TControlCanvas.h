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
        writes_.push_back(static_cast<std::uint32_t>(Offset(x, y))); // repeats merge later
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
    const std::vector<Written>& TakeWrites(); // valid until the next call
    void ForgetWrites() { writes_.clear(); }

private:
    // The bounds are 64-bit so that a 32-bit pixel store cannot alias them and force a
    // reload on every call.
    [[nodiscard]] bool Visible(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint64_t>(std::int64_t{x} - visibleLeft_) < visibleWidth_ &&
               static_cast<std::uint64_t>(std::int64_t{y} - visibleTop_) < visibleHeight_;
    }
    [[nodiscard]] std::ptrdiff_t Offset(std::int32_t x, std::int32_t y) const {
        return static_cast<std::ptrdiff_t>(y) * stride_ + x;
    }
    [[nodiscard]] std::uint32_t& Pixel(std::int32_t x, std::int32_t y) const {
        return bits_[Offset(x, y)];
    }

    QImage image_;
    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0; // in pixels
    int width_ = 0;
    int height_ = 0;
    std::int64_t visibleLeft_ = 0;
    std::int64_t visibleTop_ = 0;
    std::uint64_t visibleWidth_ = 0;
    std::uint64_t visibleHeight_ = 0;
    std::vector<std::uint32_t> writes_; // pixel offsets in the image, as written
    std::vector<Written> groups_;       // kept between calls: no allocation per tick
};

} // namespace platform
