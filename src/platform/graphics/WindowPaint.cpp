#include "WindowPaint.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint32_t Ground = 0x000000; // the window's colour, black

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

std::uint32_t* Row(const PixelBuffer& target, std::int64_t y) {
    return target.bits + static_cast<std::ptrdiff_t>(y) * target.stride;
}

} // namespace

void PaintWindowRegion(PixelBuffer target, Rect region, Point scroll, const ImageControl& image) {
    const Box clip = Intersect({region.left, region.top, region.right, region.bottom},
                               {0, 0, target.width, target.height});
    if (clip.Empty()) {
        return;
    }
    for (auto y = clip.top; y < clip.bottom; ++y) {
        std::fill(Row(target, y) + clip.left, Row(target, y) + clip.right, Ground | target.opaque);
    }
    if (image.picture == nullptr) {
        return;
    }
    const TBitmap& picture = *image.picture;
    const Box control = InTarget(image.bounds, scroll);
    const Box placed{control.left, control.top, control.left + picture.width,
                     control.top + picture.height};
    const Box drawn = Intersect(Intersect(placed, control), clip);
    if (drawn.Empty()) {
        return;
    }
    const auto count = static_cast<std::size_t>(drawn.right - drawn.left);
    for (auto y = drawn.top; y < drawn.bottom; ++y) {
        const auto from =
            static_cast<std::size_t>(y - placed.top) * static_cast<std::size_t>(picture.width) +
            static_cast<std::size_t>(drawn.left - placed.left);
        const std::uint32_t* source = &picture.pixels[from];
        std::uint32_t* out = Row(target, y) + drawn.left;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = source[i] | target.opaque; // a plain copy: black is written too
        }
    }
}

} // namespace platform
