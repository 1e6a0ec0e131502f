// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace snow {

// Pixels of a surface held in memory, with their size and address as values, so that a run of
// steps keeps them in registers. Pixel is const TColor for a view that only reads.
template <class Pixel> class PixelView {
public:
    PixelView(std::size_t width, std::size_t height, Pixel* pixels)
        : width_(width), height_(height), pixels_(pixels) {}

    [[nodiscard]] TColor GetPixel(std::int32_t x, std::int32_t y) const {
        return Contains(x, y) ? pixels_[Index(x, y)] : CLR_INVALID;
    }
    void SetPixel(std::int32_t x, std::int32_t y, TColor colour) const
        requires(!std::is_const_v<Pixel>)
    {
        if (Contains(x, y)) {
            pixels_[Index(x, y)] = colour;
        }
    }

    // A pixel of the view and those near it, read and written with no bounds check: only where
    // HoldsAround said yes.
    class Spot {
    public:
        [[nodiscard]] TColor GetPixel(std::ptrdiff_t dx, std::ptrdiff_t dy) const {
            return pixel_[dy * stride_ + dx];
        }
        void SetPixel(std::ptrdiff_t dx, std::ptrdiff_t dy, TColor colour) const
            requires(!std::is_const_v<Pixel>)
        {
            pixel_[dy * stride_ + dx] = colour;
        }
        // A hint that the pixel is read soon. Its address is reckoned as a number, not a
        // pointer, so that it may lie past the pixels; fetching it never faults.
        void Prefetch(std::ptrdiff_t dx, std::ptrdiff_t dy) const {
            __builtin_prefetch(reinterpret_cast<const void*>(
                reinterpret_cast<std::uintptr_t>(pixel_) +
                static_cast<std::uintptr_t>(dy * stride_ + dx) * sizeof(Pixel)));
        }

    private:
        friend class PixelView;
        Spot(Pixel* pixel, std::size_t stride)
            : pixel_(pixel), stride_(static_cast<std::ptrdiff_t>(stride)) {}
        Pixel* pixel_;
        std::ptrdiff_t stride_;
    };
    [[nodiscard]] Spot At(std::int32_t x, std::int32_t y) const {
        return {pixels_ + Index(x, y), width_};
    }
    // Whether the columns from x - reach to x + reach and the rows from y to y + below are all
    // on the view: one unsigned compare an axis, with the sizes less the reach held as values.
    [[nodiscard]] bool HoldsAround(std::int32_t x, std::int32_t y, std::int32_t reach,
                                   std::int32_t below) const {
        const auto columns = static_cast<std::size_t>(2 * reach);
        const auto rows = static_cast<std::size_t>(below);
        return width_ > columns && height_ > rows &&
               static_cast<std::size_t>(std::int64_t{x} - reach) < width_ - columns &&
               static_cast<std::size_t>(std::int64_t{y}) < height_ - rows;
    }

private:
    [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
        // One unsigned compare per axis rejects negatives as well.
        return static_cast<std::size_t>(x) < width_ && static_cast<std::size_t>(y) < height_;
    }
    [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
    }

    std::size_t width_;
    std::size_t height_;
    Pixel* pixels_;
};

// The window surface held in memory: width by height colours, black at first.
class MemorySurface {
public:
    MemorySurface(std::int32_t width, std::int32_t height);

    [[nodiscard]] TColor GetPixel(std::int32_t x, std::int32_t y) const {
        return PixelView<const TColor>(width_, height_, pixels_.data()).GetPixel(x, y);
    }
    void SetPixel(std::int32_t x, std::int32_t y, TColor colour) { Plain().SetPixel(x, y, colour); }

    // The same pixels as a view, which the step holds in place of the surface: through the
    // surface itself their size and address are loaded again after every pixel written. Valid
    // while the surface lives.
    using View = PixelView<TColor>;
    [[nodiscard]] View Plain() { return {width_, height_, pixels_.data()}; }

    [[nodiscard]] std::int32_t Width() const { return static_cast<std::int32_t>(width_); }
    [[nodiscard]] std::int32_t Height() const { return static_cast<std::int32_t>(height_); }
    // Rows top first, width colours each; for painting and dumping.
    [[nodiscard]] std::span<TColor> Pixels() { return pixels_; }
    [[nodiscard]] std::span<const TColor> Pixels() const { return pixels_; }

private:
    // 64-bit, so that no 32-bit pixel store can alias them and force the step to reload them.
    std::size_t width_;
    std::size_t height_;
    std::vector<TColor> pixels_;
};

} // namespace snow
