// SPDX-License-Identifier: MIT
#include "TControlCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

namespace platform {

TControlCanvas::TControlCanvas() {
    Resize({0, 0}, clBlack);
}

void TControlCanvas::Resize(Size size, TColor fill) {
    width_ = std::max(size.width, 0);
    height_ = std::max(size.height, 0);
    stride_ = Stride();
    bits_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(std::max(height_, 1)),
                 fill | Opaque);
    data_ = bits_.data();
    writeCount_ = 0;
    writesOverflowed_ = false;
    unrecordedWrites_ = false;
    areas_.clear();
    SetVisibleRect(visible_);
}

void TControlCanvas::SetVisibleRect(Rect visible) {
    visible_ = visible;
    const Rect clipped{std::max(visible.left, 0), std::max(visible.top, 0),
                       std::min(visible.right, width_), std::min(visible.bottom, height_)};
    const bool empty = clipped.Empty();
    visibleLeft_ = clipped.left;
    visibleTop_ = clipped.top;
    visibleWidth_ = empty ? 0 : static_cast<std::uint64_t>(clipped.right - clipped.left);
    visibleHeight_ = empty ? 0 : static_cast<std::uint64_t>(clipped.bottom - clipped.top);
}

void TControlCanvas::Scroll(int dx, int dy) {
    const int keptWidth = width_ - std::abs(dx);
    const int keptHeight = height_ - std::abs(dy);
    if (keptWidth > 0 && keptHeight > 0) {
        // Rows in the order that never reads a row already overwritten.
        const int fromX = std::max(-dx, 0);
        const int toX = std::max(dx, 0);
        auto moveRow = [&](int y) {
            std::memmove(data_ + Offset(toX, y), data_ + Offset(fromX, y - dy),
                         static_cast<std::size_t>(keptWidth) * sizeof(std::uint32_t));
        };
        if (dy > 0) {
            for (int y = height_ - 1; y >= dy; --y) {
                moveRow(y);
            }
        } else {
            for (int y = 0; y < height_ + dy; ++y) {
                moveRow(y);
            }
        }
    }
    writeCount_ = 0;
    writesOverflowed_ = false;
    areas_.push_back(Bounds());
}

void TControlCanvas::GroupWrites() {
    for (auto& group : groups_) {
        group.points.clear();
    }
    // Only pixels that changed were recorded. A repeat (a pixel changed again before it was
    // shown) is rare and harmless to draw twice: sorting repeats out cost more than drawing them.
    if (writesOverflowed_) {
        areas_.push_back(Bounds()); // too many to tell one by one: shown whole
        writeCount_ = 0;
        writesOverflowed_ = false;
    }
    // The last write's group and the one before it: a step writes a flake's old pixel black
    // and its new one white by turns, so the colour changes at almost every write.
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::size_t last = None;
    std::size_t before = None;
    for (const Point p : std::span(writes_).first(writeCount_)) {
        const TColor colour = Pixel(p.x, p.y) & 0x00FFFFFFu;
        if (last == None || groups_[last].colour != colour) {
            std::swap(last, before);
            if (last == None || groups_[last].colour != colour) {
                last = GroupOf(colour);
            }
        }
        groups_[last].points.push_back(p);
    }
    writeCount_ = 0;
    // Colours no longer written go, so the list stays as short as the colours in use.
    std::erase_if(groups_, [](const Written& w) { return w.points.empty(); });
}

std::size_t TControlCanvas::GroupOf(TColor colour) {
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [colour](const Written& w) { return w.colour == colour; });
    if (found != groups_.end()) {
        return static_cast<std::size_t>(found - groups_.begin());
    }
    groups_.push_back({colour, {}});
    return groups_.size() - 1;
}

const TControlCanvas::Changes& TControlCanvas::TakeChanges() {
    GroupWrites();
    if (unrecordedWrites_ && writesChangeAll_) {
        areas_.push_back(Bounds());
    }
    unrecordedWrites_ = false;
    presentedAreas_.swap(areas_);
    areas_.clear();
    changes_ = {groups_, presentedAreas_};
    return changes_;
}

} // namespace platform
