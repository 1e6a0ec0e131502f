// SPDX-License-Identifier: MIT
// The installed menu icons: the program's own icon enlarged by nearest neighbour, so no
// colour is ever mixed, and whole multiples repeat every pixel as a uniform block.
#include "assets/Assets.h"
#include "cli/RgbImage.h"
#include "platform/graphics/Icon.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Packs red into the lowest byte, the layout the icon's pixels are compared in: bytes 12, 34, 56
// in hex give 0x563412.
std::uint32_t ColourAt(const cli::RgbImage& image, int x, int y) {
    const std::size_t at = image.Offset(x, y);
    return static_cast<std::uint32_t>(image.rgb[at] | image.rgb[at + 1] << 8 |
                                      image.rgb[at + 2] << 16);
}

class InstalledIcon : public ::testing::TestWithParam<int> {
protected:
    const platform::TBitmap icon = platform::DecodeIcon(assets::MainIconData());

    [[nodiscard]] static cli::RgbImage Installed() {
        const char* theme = std::getenv("TAVRO_ICON_THEME");
        const std::string size = std::to_string(GetParam());
        // An unset variable becomes an empty path, since a path cannot be built from a null
        // pointer. Size 48 reads 48x48/apps/tavro.png under the theme.
        return cli::ReadImage(std::filesystem::path(theme != nullptr ? theme : "") /
                                  (size + "x" + size) / "apps" / "tavro.png",
                              {16 << 20, "an icon"});
    }
};

using InstalledWholeMultipleIcon = InstalledIcon;

TEST_P(InstalledIcon, HasItsSizeAndOnlyTheIconsColours) {
    const cli::RgbImage image = Installed();
    // The size is settled first, since the loops run over the image's own width and height and
    // would pass on an empty one.
    ASSERT_EQ(image.width, GetParam());
    ASSERT_EQ(image.height, GetParam());
    const std::set<std::uint32_t> colours(icon.pixels.begin(), icon.pixels.end());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ASSERT_TRUE(colours.contains(ColourAt(image, x, y)))
                << "mixed colour " << std::hex << ColourAt(image, x, y) << " at " << std::dec << x
                << ", " << y;
        }
    }
}

TEST_P(InstalledWholeMultipleIcon, RepeatsEveryPixelAsAUniformBlock) {
    const cli::RgbImage image = Installed();
    ASSERT_EQ(image.width, GetParam());
    ASSERT_EQ(image.height, GetParam());
    // Whole division maps each block to one icon pixel: for an icon 32 wide, size 128 gives blocks
    // of 4, so columns 0 to 3 all read icon column 0.
    const int block = GetParam() / icon.width;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ASSERT_EQ(ColourAt(image, x, y), icon.Pixel(x / block, y / block))
                << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, InstalledIcon, ::testing::Values(32, 48, 64, 128, 256));
// 48 is left out here: it is no whole multiple of 32, so its pixels cannot all repeat equally
// often.
INSTANTIATE_TEST_SUITE_P(ThemeSizes, InstalledWholeMultipleIcon,
                         ::testing::Values(32, 64, 128, 256));

} // namespace
