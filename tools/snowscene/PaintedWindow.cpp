// SPDX-License-Identifier: MIT
#include "PaintedWindow.h"

#include "assets/Assets.h"
#include "message/PictureMessage.h"
#include "platform/graphics/TPicture.h"
#include "platform/graphics/WindowPaint.h"
#include "snow/Colour.h"

namespace snowscene {

// Puts the message into the built-in picture's data, decodes the result and paints it over black
// across the whole surface. The decoded picture lives only for this call.
void PaintGreetingWindow(snow::MemorySurface& surface, const message::Message& message) {
    platform::TPicture picture;
    picture.ReadData(message::DrawIntoPicture(assets::GreetingPictureData(), message));
    // Mirrors Image1 in the window description: Left 0, Top 8, Width 585, Height 433.
    const platform::ImageControl image{{0, 8, 585, 441}, picture.Bitmap()};
    // The control ends at 8 + 433 = 441, the client height, so it reaches the window's bottom
    // edge.
    platform::PaintWindowRegion(
        {surface.Pixels().data(), surface.Width(), surface.Height(), surface.Width(), 0},
        {0, 0, surface.Width(), surface.Height()}, {0, 0}, image, snow::Black);
}

} // namespace snowscene
