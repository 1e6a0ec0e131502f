// SPDX-License-Identifier: MIT
#include "WindowPaint.h"

#include <algorithm>

namespace platform {
namespace {

// A rectangle in 64 bits, so that offsets and sums of any int inputs cannot overflow.
struct Box {
    std::int64_t left, top, right, bottom;

    [[nodiscard]] bool Empty() const { return left >= right || top >= bottom; }
};

Box Intersect(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

Box InTarget(const Rect& content, Point scroll) {
    return {std::int64_t{content.left} - scroll.x, std::int64_t{content.top} - scroll.y,
            std::int64_t{content.right} - scroll.x, std::int64_t{content.bottom} - scroll.y};
}

} // namespace

void PaintWindowRegion(PixelBuffer target, Rect region, Point scroll, const ImageControl& image,
                       std::uint32_t ground) {
    const Box clip = Intersect({region.left, region.top, region.right, region.bottom},
                               {0, 0, target.width, target.height});
    if (clip.Empty()) {
        return;
    }
    Box drawn{clip.left, clip.top, clip.left, clip.top}; // empty: no picture to draw
    Box placed = drawn;
    if (image.picture != nullptr) {
        const Box control = InTarget(image.bounds, scroll);
        placed = {control.left, control.top, control.left + image.picture->width,
                  control.top + image.picture->height};
        drawn = Intersect(Intersect(placed, control), clip);
    }
    // The ground goes only where the picture will not cover it: the same result as filling
    // the whole region first, with every pixel written once.
    const std::uint32_t groundPixel = ground | target.opaque;
    for (auto y = clip.top; y < clip.bottom; ++y) {
        std::uint32_t* row = target.Row(static_cast<std::ptrdiff_t>(y));
        if (drawn.Empty() || y < drawn.top || y >= drawn.bottom) {
            std::fill(row + clip.left, row + clip.right, groundPixel);
            continue;
        }
        std::fill(row + clip.left, row + drawn.left, groundPixel);
        const auto from = static_cast<std::size_t>(y - placed.top) *
                              static_cast<std::size_t>(image.picture->width) +
                          static_cast<std::size_t>(drawn.left - placed.left);
        const std::uint32_t* source = &image.picture->pixels[from];
        std::transform(source, source + (drawn.right - drawn.left), row + drawn.left,
                       [opaque = target.opaque](std::uint32_t colour) {
                           return colour | opaque; // a plain copy: black is written too
                       });
        std::fill(row + drawn.right, row + clip.right, groundPixel);
    }
}

} // namespace platform
