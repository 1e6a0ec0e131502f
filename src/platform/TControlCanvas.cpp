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
    writes_.clear();
    SetVisibleRect(QRect(static_cast<int>(visibleLeft_), static_cast<int>(visibleTop_),
                         static_cast<int>(visibleWidth_), static_cast<int>(visibleHeight_)));
}

void TControlCanvas::SetVisibleRect(const QRect& visible) {
    const QRect clipped = visible.intersected(QRect(0, 0, width_, height_));
    visibleLeft_ = clipped.left();
    visibleTop_ = clipped.top();
    visibleWidth_ = static_cast<std::uint64_t>(clipped.isEmpty() ? 0 : clipped.width());
    visibleHeight_ = static_cast<std::uint64_t>(clipped.isEmpty() ? 0 : clipped.height());
}

const std::vector<TControlCanvas::Written>& TControlCanvas::TakeWrites() {
    for (auto& group : groups_) {
        group.points.clear();
    }
    std::sort(writes_.begin(), writes_.end());
    writes_.erase(std::unique(writes_.begin(), writes_.end()), writes_.end());
    for (const std::uint32_t at : writes_) {
        const auto colour = bits_[at] & 0x00FFFFFFu;
        auto group = std::find_if(groups_.begin(), groups_.end(),
                                  [colour](const Written& w) { return w.colour == colour; });
        if (group == groups_.end()) {
            groups_.push_back({colour, {}});
            group = groups_.end() - 1;
        }
        group->points.emplace_back(static_cast<int>(at % static_cast<std::uint32_t>(stride_)),
                                   static_cast<int>(at / static_cast<std::uint32_t>(stride_)));
    }
    writes_.clear();
    // Colours no longer written go, so the list stays as short as the colours in use.
    std::erase_if(groups_, [](const Written& w) { return w.points.empty(); });
    return groups_;
}

} // namespace platform
