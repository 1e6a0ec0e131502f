// SPDX-License-Identifier: MIT
#pragma once

#include "snow/Colour.h"
#include "snow/MemorySurface.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace tavrorecord {

// Every colour the surface can hold: those of the painted window and white, the snow's
// one colour (it writes black too, which the ground already has). Sorted: a colour's place
// is its index.
class SurfaceColours {
public:
    explicit SurfaceColours(const snow::MemorySurface& painted);

    [[nodiscard]] const std::vector<snow::TColor>& Colours() const { return colours_; }
    // Throws RecordError for a colour the painted window did not have.
    [[nodiscard]] std::uint32_t IndexOf(snow::TColor colour);

private:
    std::vector<snow::TColor> colours_;
    snow::TColor lastColour_ = snow::CLR_INVALID;
    std::uint32_t lastIndex_ = 0;
};

// What changed on the surface since the last look: every pixel the first time.
class SurfaceChanges {
public:
    // Calls changed(x, y, index) for each pixel whose colour differs from the last look.
    template <class Changed>
    void Look(const snow::MemorySurface& surface, SurfaceColours& colours, Changed&& changed) {
        const auto pixels = surface.Pixels();
        const bool first = last_.size() != pixels.size();
        if (first) {
            last_.assign(pixels.size(), snow::CLR_INVALID);
        }
        const auto width = static_cast<std::size_t>(surface.Width());
        for (std::size_t row = 0; row < pixels.size(); row += width) {
            // Most rows hold no flake that moved: one block compare passes them.
            if (!first &&
                std::memcmp(&pixels[row], &last_[row], width * sizeof(snow::TColor)) == 0) {
                continue;
            }
            for (std::size_t x = 0; x < width; ++x) {
                if (pixels[row + x] != last_[row + x]) {
                    last_[row + x] = pixels[row + x];
                    changed(static_cast<int>(x), static_cast<int>(row / width),
                            colours.IndexOf(pixels[row + x]));
                }
            }
        }
    }

private:
    std::vector<snow::TColor> last_;
};

} // namespace tavrorecord
