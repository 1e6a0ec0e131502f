// SPDX-License-Identifier: MIT
#include "Background.h"

#include "Options.h"
#include "cli/RgbImage.h"

#include <algorithm>

namespace tavrosnow {

void PaintBackground(snow::MemorySurface& surface, const std::string& background) {
    if (background == "black") {
        return; // a new surface is black already
    }
    // Room for the surface as a binary PPM twice over, and for any picture of the window's size.
    const std::uintmax_t surfaceBytes = 3 * static_cast<std::uintmax_t>(surface.Width()) *
                                        static_cast<std::uintmax_t>(surface.Height());
    const std::uintmax_t limit = std::max<std::uintmax_t>(16 << 20, 2 * surfaceBytes);
    cli::RgbImage image;
    try {
        image = cli::ReadImage(background, {limit, "a background"});
    } catch (const cli::ImageError& e) {
        throw cli::UsageError("cannot read background: " + std::string(e.what()));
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
