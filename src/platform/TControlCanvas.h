// SPDX-License-Identifier: MIT
#pragma once

#include "Colors.h"
#include "graphics/Geometry.h"
#include "graphics/WindowPaint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The window's client-area pixels, one read or write at a time, as the screen shows them.
// Holds the window's retained pixels; pixels outside the part of the client area that can
// be seen read CLR_INVALID and ignore writes. It records every change (single pixels
// written, areas painted afresh) until the window hands them to the screen.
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
        std::uint32_t& pixel = Pixel(x, y);
        const std::uint32_t value = colour | Opaque;
        if (!recordsWrites_) {
            pixel = value;
            unrecordedWrites_ = true;
            return;
        }
        if (pixel == value) {
            return; // unchanged: nothing to show
        }
        pixel = value;
        // A fixed buffer, not a growing one: no call on the way, so that the step keeps the
        // canvas's bounds in registers. Past its end the whole canvas counts as changed.
        if (writeCount_ < MostWrites) {
            writes_[writeCount_++] = {x, y};
        } else {
            writesOverflowed_ = true;
        }
    }

    // The canvas's pixels as a plain surface, for a run of reads and writes where nothing needs
    // recording and all of it is visible: its bounds are the canvas's, so it is as cheap as a
    // bare array. Valid until the canvas changes size or what part of it is visible.
    class WholePixels {
    public:
        [[nodiscard]] TColor GetPixel(std::int32_t x, std::int32_t y) const {
            return Inside(x, y) ? data_[Index(x, y)] & 0x00FFFFFFu : CLR_INVALID;
        }
        void SetPixel(std::int32_t x, std::int32_t y, TColor colour) const {
            if (Inside(x, y)) {
                data_[Index(x, y)] = colour | Opaque;
            }
        }
        // A copy for a run of steps to hold as values, in registers: through a reference its
        // bounds and address are loaded again after every pixel written.
        [[nodiscard]] WholePixels Plain() const { return *this; }

        // A pixel and those near it, read and written with no bounds check, only where
        // HoldsAround said yes: a run of reads and writes around one place then costs what it
        // costs in a bare array, with one check for all of them.
        class Spot {
        public:
            [[nodiscard]] TColor GetPixel(std::ptrdiff_t dx, std::ptrdiff_t dy) const {
                return pixel_[dy * stride_ + dx] & 0x00FFFFFFu;
            }
            void SetPixel(std::ptrdiff_t dx, std::ptrdiff_t dy, TColor colour) const {
                pixel_[dy * stride_ + dx] = colour | Opaque;
            }
            // A hint that the pixel is read soon. Its address is reckoned as a number, not a
            // pointer, so that it may lie past the pixels; fetching it never faults.
            void Prefetch(std::ptrdiff_t dx, std::ptrdiff_t dy) const {
                __builtin_prefetch(reinterpret_cast<const void*>(
                    reinterpret_cast<std::uintptr_t>(pixel_) +
                    static_cast<std::uintptr_t>(dy * stride_ + dx) * sizeof(std::uint32_t)));
            }

        private:
            friend class WholePixels;
            Spot(std::uint32_t* pixel, std::uint64_t stride)
                : pixel_(pixel), stride_(static_cast<std::ptrdiff_t>(stride)) {}
            std::uint32_t* pixel_;
            std::ptrdiff_t stride_;
        };
        [[nodiscard]] Spot At(std::int32_t x, std::int32_t y) const {
            return {data_ + Index(x, y), width_};
        }
        // Whether the columns from x - reach to x + reach and the rows from y to y + below are
        // all on the canvas.
        [[nodiscard]] bool HoldsAround(std::int32_t x, std::int32_t y, std::int32_t reach,
                                       std::int32_t below) const {
            const auto columns = static_cast<std::uint64_t>(2 * reach);
            const auto rows = static_cast<std::uint64_t>(below);
            return width_ > columns && height_ > rows &&
                   static_cast<std::uint64_t>(std::int64_t{x} - reach) < width_ - columns &&
                   static_cast<std::uint64_t>(std::int64_t{y}) < height_ - rows;
        }

    private:
        friend class TControlCanvas;
        WholePixels(std::uint32_t* data, int width, int height)
            : width_(static_cast<std::uint64_t>(width)),
              height_(static_cast<std::uint64_t>(height)), data_(data) {}
        [[nodiscard]] bool Inside(std::int32_t x, std::int32_t y) const {
            return static_cast<std::uint64_t>(std::int64_t{x}) < width_ &&
                   static_cast<std::uint64_t>(std::int64_t{y}) < height_;
        }
        [[nodiscard]] std::uint64_t Index(std::int32_t x, std::int32_t y) const {
            return static_cast<std::uint64_t>(std::int64_t{y}) * width_ +
                   static_cast<std::uint64_t>(std::int64_t{x});
        }
        std::uint64_t width_; // 64-bit: no 32-bit pixel store can alias them
        std::uint64_t height_;
        std::uint32_t* data_;
    };

    // Runs draw with the cheapest surface that acts as this canvas does: the plain one when no
    // write is recorded and the whole canvas is visible, else the canvas itself.
    template <class Draw> void DrawOn(Draw&& draw) {
        const bool whole = visibleLeft_ == 0 && visibleTop_ == 0 &&
                           visibleWidth_ == static_cast<std::uint64_t>(width_) &&
                           visibleHeight_ == static_cast<std::uint64_t>(height_);
        if (!recordsWrites_ && whole) {
            WholePixels pixels(data_, width_, height_);
            draw(pixels);
            unrecordedWrites_ = true;
        } else {
            draw(*this);
        }
    }

    // The window's side.
    // Every stored pixel has its unused top byte at 255: rows of 0xFFBBGGRR are RGBA bytes with
    // an opaque alpha, which toolkits and browsers take as they are.
    static constexpr std::uint32_t Opaque = 0xFF000000u;
    void Resize(Size size, TColor fill); // contents and unpresented changes are lost
    // How single written pixels are recorded as changes (areas painted afresh always are): each
    // one, as a screen that shows just those needs; as a change of the whole canvas, for a
    // screen that shows it whole as cheaply as a part, while the writes go as fast as to a bare
    // array; or not at all, where there is no screen.
    enum class Writes { EachPixel, WholeCanvas, Unrecorded };
    void RecordWrites(Writes record) {
        recordsWrites_ = record == Writes::EachPixel;
        writesChangeAll_ = record == Writes::WholeCanvas;
    }
    // Single pixels recorded between two TakeChanges; more make the whole canvas one change.
    static constexpr std::size_t MostWrites = std::size_t{1} << 16;
    void SetVisibleRect(Rect visible); // client coordinates; empty when hidden
    // Moves the contents by (dx, dy) as the window scrolls; what comes in from outside keeps
    // its old pixels until painted. Unpresented writes become one change of the whole area.
    void Scroll(int dx, int dy);
    // Where the window paints ground and picture; each area painted must then be Repainted.
    [[nodiscard]] PixelBuffer Buffer() {
        return {{bits_.data(), width_, height_, Stride()}, Opaque};
    }
    void Repainted(Rect area) { areas_.push_back(area); }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] Rect Bounds() const { return {0, 0, width_, height_}; }
    // Rows top first, Stride() pixels apart; at least one pixel even when the size is empty.
    [[nodiscard]] const std::uint32_t* Bits() const { return bits_.data(); }
    [[nodiscard]] std::ptrdiff_t Stride() const { return std::max(width_, 1); }
    [[nodiscard]] PixelView Pixels() const { return {bits_.data(), width_, height_, Stride()}; }

    // The pixels changed since the last call, grouped by their colour now. A pixel changed
    // twice may come twice, in its colour now both times.
    struct Written {
        TColor colour;
        std::vector<Point> points;
    };
    struct Changes {
        std::span<const Written> pixels;
        std::span<const Rect> areas; // painted afresh: show them whole
        [[nodiscard]] bool Empty() const { return pixels.empty() && areas.empty(); }
    };
    // What changed since the last call, then forgotten; valid until the next call.
    const Changes& TakeChanges();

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
        return data_[Offset(x, y)];
    }
    void GroupWrites();
    [[nodiscard]] std::size_t GroupOf(TColor colour); // added where there is none

    std::vector<std::uint32_t> bits_;
    std::uint32_t* data_ = nullptr;
    std::ptrdiff_t stride_ = 1; // in pixels
    int width_ = 0;
    int height_ = 0;
    Rect visible_{0, 0, 0, 0};
    std::int64_t visibleLeft_ = 0;
    std::int64_t visibleTop_ = 0;
    std::uint64_t visibleWidth_ = 0;
    std::uint64_t visibleHeight_ = 0;
    bool recordsWrites_ = true;
    bool writesChangeAll_ = false;
    bool unrecordedWrites_ = false; // since the last TakeChanges
    std::vector<Point> writes_ = std::vector<Point>(MostWrites);
    std::size_t writeCount_ = 0;
    bool writesOverflowed_ = false;
    std::vector<Written> groups_; // kept between calls: no allocation per tick
    std::vector<Rect> areas_;
    std::vector<Rect> presentedAreas_;
    Changes changes_;
};

} // namespace platform
