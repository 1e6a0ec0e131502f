// SPDX-License-Identifier: MIT
#include "SkyLayout.h"

#include <algorithm>

namespace message {
namespace {

// Fits a message into Sky, 492 by 36 pixels. LayOut picks the scale and the line origins that
// ForEachMessagePixel draws from. ReadMessage and LayOut share the limit from CharactersThatFit,
// so they agree on how long a line may be.
constexpr int SkyWidth = Sky.right - Sky.left;
constexpr int SkyHeight = Sky.bottom - Sky.top;

int HeightAt(std::size_t lines, int scale) {
    const int count = static_cast<int>(lines);
    return (count * assets::MessageFont().height + (count - 1) * LineGap) * scale;
}

} // namespace

std::size_t CharactersThatFit() {
    return static_cast<std::size_t>(SkyWidth / assets::MessageFont().width);
}

Layout LayOut(const Message& message) {
    Layout layout;
    std::size_t longest = 0;
    for (const auto& line : message.lines) {
        longest = std::max(longest, line.size());
    }
    if (message.Empty() || message.lines.size() > MaxLines || longest > CharactersThatFit()) {
        return layout;
    }
    const auto width = [&](std::size_t characters, int scale) {
        return static_cast<int>(characters) * assets::MessageFont().width * scale;
    };
    // Keeps the last scale that passed. With a font 16 high, two lines need 34 pixels at scale 1
    // and 68 at scale 2, so the scale stays 1.
    for (int scale = 1;
         width(longest, scale) <= SkyWidth && HeightAt(message.lines.size(), scale) <= SkyHeight;
         ++scale) {
        layout.scale = scale;
    }
    if (layout.scale == 0) {
        return layout;
    }
    const int lineHeight = (assets::MessageFont().height + LineGap) * layout.scale;
    int top = Sky.top + (SkyHeight - HeightAt(message.lines.size(), layout.scale)) / 2;
    for (const auto& line : message.lines) {
        // Lines are centred one by one; an odd pixel left over falls on the right.
        layout.lineOrigins.push_back(
            {Sky.left + (SkyWidth - width(line.size(), layout.scale)) / 2, top});
        top += lineHeight;
    }
    return layout;
}

} // namespace message
