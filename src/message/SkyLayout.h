// SPDX-License-Identifier: MIT
#pragma once

#include "Message.h"
#include "assets/MessageFont.h"
#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace message {

// Where a message may go, in picture coordinates: the band of black sky above the reindeer's
// antlers (which start at row 40) and between the holly sprigs of the top corners (which end
// at column 39 and start at column 542), two rows and four columns clear of them; centred
// on the picture's middle column.
inline constexpr platform::Rect Sky{44, 2, 536, 38};

// The gold of the reins and the sleigh's runners, (240, 192, 48): a colour the picture has,
// as 0x00BBGGRR. Not the snow's white, so the snow shows on the letters.
inline constexpr std::uint32_t MessageColour = 0x0030C0F0;

inline constexpr std::size_t MaxLines = 2;
// Between two lines, in font pixels.
inline constexpr int LineGap = 2;

// How a message is drawn: each font pixel a square of scale by scale picture pixels, each
// line's top-left corner.
struct Layout {
    int scale = 0;
    std::vector<platform::Point> lineOrigins;
};

// The largest whole scale at which every line fits the sky, each line centred and the lines
// together centred from top to bottom. A scale of 0 and no origins when they do not fit at all.
Layout LayOut(const Message& message);

// How many characters fit on a line at the smallest scale, which holds two lines.
std::size_t CharactersThatFit();

// Calls pixel(x, y) for every picture pixel the message covers.
template <class Pixel> void ForEachMessagePixel(const Message& message, Pixel&& pixel) {
    const Layout layout = LayOut(message);
    const assets::BitmapFont& font = assets::MessageFont();
    for (std::size_t line = 0; line < layout.lineOrigins.size(); ++line) {
        int left = layout.lineOrigins[line].x;
        const int top = layout.lineOrigins[line].y;
        for (const char32_t c : message.lines[line]) {
            const auto rows = font.Glyph(c);
            for (int y = 0; y < font.height; ++y) {
                const auto bits = rows[static_cast<std::size_t>(y)];
                for (int x = 0; x < font.width; ++x) {
                    if ((bits & (0x8000u >> x)) == 0) {
                        continue;
                    }
                    for (int dy = 0; dy < layout.scale; ++dy) {
                        for (int dx = 0; dx < layout.scale; ++dx) {
                            pixel(left + x * layout.scale + dx, top + y * layout.scale + dy);
                        }
                    }
                }
            }
            left += font.width * layout.scale;
        }
    }
}

} // namespace message
