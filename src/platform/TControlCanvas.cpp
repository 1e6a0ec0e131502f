#include "TControlCanvas.h"

#include <algorithm>

namespace platform {

TControlCanvas::TControlCanvas() { Resize(0, 0); }

void TControlCanvas::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // RGBX8888 keeps red in the lowest byte, as our colours do: no swizzle per call.
    image_ = QImage(std::max(width_, 1), std::max(height_, 1), QImage::Format_RGBX8888);
    image_.fill(Qt::black);
    bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
    stride_ = image_.bytesPerLine() / 4;
    written_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    writes_.clear();
    SetVisibleRect(QRect(visibleLeft_, visibleTop_, static_cast<int>(visibleWidth_),
                         static_cast<int>(visibleHeight_)));
}

void TControlCanvas::SetVisibleRect(const QRect& visible) {
    const QRect clipped = visible.intersected(QRect(0, 0, width_, height_));
    visibleLeft_ = clipped.left();
    visibleTop_ = clipped.top();
    visibleWidth_ = static_cast<std::uint32_t>(clipped.isEmpty() ? 0 : clipped.width());
    visibleHeight_ = static_cast<std::uint32_t>(clipped.isEmpty() ? 0 : clipped.height());
}

std::vector<TControlCanvas::Written> TControlCanvas::TakeWrites() {
    std::vector<Written> groups;
    for (const std::uint32_t at : writes_) {
        written_[at] = 0;
        const int x = static_cast<int>(at % static_cast<std::uint32_t>(width_));
        const int y = static_cast<int>(at / static_cast<std::uint32_t>(width_));
        const TColor colour = Pixel(x, y) & 0x00FFFFFFu;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [colour](const Written& w) { return w.colour == colour; });
        if (group == groups.end()) {
            groups.push_back({colour, {}});
            group = groups.end() - 1;
        }
        group->points.emplace_back(x, y);
    }
    writes_.clear();
    return groups;
}

void TControlCanvas::ForgetWrites() {
    for (const std::uint32_t at : writes_) {
        written_[at] = 0;
    }
    writes_.clear();
}

} // namespace platform
