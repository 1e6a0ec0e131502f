// SPDX-License-Identifier: MIT
#pragma once

#include "platform/graphics/PixelRows.h"
#include "snow/Colour.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavrorecord {

// Every colour the canvas can hold: those of the painted window and white, the snow's
// one colour (it writes black too, which the ground already has). Sorted: a colour's place
// is its index.
class SurfaceColours {
public:
    explicit SurfaceColours(const platform::PixelView& painted);

    [[nodiscard]] const std::vector<snow::TColor>& Colours() const { return colours_; }
    // Throws RecordError for a colour the painted window did not have.
    [[nodiscard]] std::uint32_t IndexOf(snow::TColor colour);

private:
    std::vector<snow::TColor> colours_;
    snow::TColor lastColour_ = snow::CLR_INVALID;
    std::uint32_t lastIndex_ = 0;
};

// What changed on the canvas since the last look: every pixel the first time.
class SurfaceChanges {
public:
    // Calls changed(x, y, index) for each pixel whose colour differs from the last look.
    template <class Changed>
    void Look(const platform::PixelView& canvas, SurfaceColours& colours, Changed&& changed) {
        const auto width = static_cast<std::size_t>(canvas.width);
        const std::size_t size = width * static_cast<std::size_t>(canvas.height);
        const bool first = last_.size() != size;
        if (first) {
            last_.assign(size, 0);
        }
        for (int y = 0; y < canvas.height; ++y) {
            const std::uint32_t* pixels = canvas.Row(y);
            std::uint32_t* last = &last_[static_cast<std::size_t>(y) * width];
            // Most rows hold no flake that moved: one block compare passes them.
            if (!first && std::memcmp(pixels, last, width * sizeof(snow::TColor)) == 0) {
                continue;
            }
            for (std::size_t x = 0; x < width; ++x) {
                if (first || pixels[x] != last[x]) {
                    last[x] = pixels[x];
                    changed(static_cast<int>(x), y,
                            colours.IndexOf(platform::PixelView::ColourOf(pixels[x])));
                }
            }
        }
    }

private:
    std::vector<std::uint32_t> last_;
};

} // namespace tavrorecord
