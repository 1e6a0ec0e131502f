// SPDX-License-Identifier: MIT
#include "SurfaceColours.h"

#include "Ffmpeg.h"

#include <algorithm>
#include <iterator>

namespace tavrorecord {

// Collects the colours of the painted surface and the snow's, which may not be on it yet, into a
// sorted table without duplicates; a colour's index is its place there.
SurfaceColours::SurfaceColours(const platform::PixelView& painted) {
    for (int y = 0; y < painted.height; ++y) {
        std::transform(painted.Row(y), painted.Row(y) + painted.width, std::back_inserter(colours_),
                       platform::PixelView::ColourOf);
    }
    colours_.push_back(snow::SnowColour);
    std::sort(colours_.begin(), colours_.end());
    colours_.erase(std::unique(colours_.begin(), colours_.end()), colours_.end());
}

std::uint32_t SurfaceColours::IndexOf(snow::TColor colour) {
    if (colour == lastColour_) {
        return lastIndex_; // runs of one colour are the rule: sky, ground, snow
    }
    // The search relies on the sorted table. It stops at the first entry not below the colour,
    // which may be a different one.
    const auto at = std::lower_bound(colours_.begin(), colours_.end(), colour);
    if (at == colours_.end() || *at != colour) {
        throw RecordError("the surface holds a colour the painted window did not have");
    }
    // Remembered only after a successful search, so the shortcut never returns an index for an
    // unknown colour.
    lastColour_ = colour;
    lastIndex_ = static_cast<std::uint32_t>(at - colours_.begin());
    return lastIndex_;
}

} // namespace tavrorecord
