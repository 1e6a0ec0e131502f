// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace snow {

// The window surface held in memory: width by height colours, black at first.
class MemorySurface {
public:
    // The same pixels with their size and address as values, for a run of steps to keep in
    // registers: through the surface itself they are loaded again after every pixel written.
    // Valid while the surface lives.
    class View {
    public:
        [[nodiscard]] TColor GetPixel(std::int32_t x, std::int32_t y) const {
            return Contains(x, y) ? pixels_[Index(x, y)] : CLR_INVALID;
        }
        void SetPixel(std::int32_t x, std::int32_t y, TColor colour) const {
            if (Contains(x, y)) {
                pixels_[Index(x, y)] = colour;
            }
        }

    private:
        friend class MemorySurface;
        View(std::size_t width, std::size_t height, TColor* pixels)
            : width_(width), height_(height), pixels_(pixels) {}
        [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
            return static_cast<std::size_t>(x) < width_ && static_cast<std::size_t>(y) < height_;
        }
        [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
            return static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
        }
        std::size_t width_;
        std::size_t height_;
        TColor* pixels_;
    };
    [[nodiscard]] View Plain() { return {width_, height_, pixels_.data()}; }

    MemorySurface(std::int32_t width, std::int32_t height);

    [[nodiscard]] TColor GetPixel(std::int32_t x, std::int32_t y) const {
        return Contains(x, y) ? pixels_[Index(x, y)] : CLR_INVALID;
    }
    void SetPixel(std::int32_t x, std::int32_t y, TColor colour) {
        if (Contains(x, y)) {
            pixels_[Index(x, y)] = colour;
        }
    }

    [[nodiscard]] std::int32_t Width() const { return static_cast<std::int32_t>(width_); }
    [[nodiscard]] std::int32_t Height() const { return static_cast<std::int32_t>(height_); }
    // Rows top first, width colours each; for painting and dumping.
    [[nodiscard]] std::span<TColor> Pixels() { return pixels_; }
    [[nodiscard]] std::span<const TColor> Pixels() const { return pixels_; }

private:
    [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
        // One unsigned compare per axis rejects negatives as well.
        return static_cast<std::size_t>(x) < width_ && static_cast<std::size_t>(y) < height_;
    }
    [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
    }

    // 64-bit, so that no 32-bit pixel store can alias them and force the step to reload them.
    std::size_t width_;
    std::size_t height_;
    std::vector<TColor> pixels_;
};

} // namespace snow
