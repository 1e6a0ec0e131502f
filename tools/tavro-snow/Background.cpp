#include "Background.h"

#include "Options.h"
#include "RgbImage.h"
#include "assets/Assets.h"
#include "platform/graphics/TPicture.h"
#include "platform/graphics/WindowPaint.h"

#include <algorithm>

namespace tavrosnow {
namespace {

// What the window shows after a paint: its black ground, the built-in picture in its control.
void PaintWindow(snow::MemorySurface& surface) {
    platform::TPicture picture;
    picture.ReadData(assets::GreetingPictureData());
    // Mirrors Image1 in the window description: Left 0, Top 8, Width 585, Height 433.
    const platform::ImageControl image{{0, 8, 585, 441}, picture.Bitmap()};
    platform::PaintWindowRegion(
        {surface.Pixels().data(), surface.Width(), surface.Height(), surface.Width(), 0},
        {0, 0, surface.Width(), surface.Height()}, {0, 0}, image, snow::Black);
}

} // namespace

void PaintBackground(snow::MemorySurface& surface, const std::string& background) {
    if (background == "black") {
        return; // a new surface is black already
    }
    if (background == "picture") {
        PaintWindow(surface);
        return;
    }
    imageio::RgbImage image;
    try {
        image = imageio::ReadImage(background);
    } catch (const imageio::ImageError& e) {
        throw UsageError("cannot read background: " + std::string(e.what()));
    }
    const int width = std::min(image.width, surface.Width());
    const int height = std::min(image.height, surface.Height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto* p = &image.rgb[image.Offset(x, y)];
            surface.SetPixel(
                x, y, snow::TColor{p[0]} | snow::TColor{p[1]} << 8 | snow::TColor{p[2]} << 16);
        }
    }
}

} // namespace tavrosnow
