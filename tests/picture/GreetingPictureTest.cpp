// SPDX-License-Identifier: MIT
// The built-in picture, read the way the window reads it: through its stored form and the
// picture loader.
#include "HeaderFields.h"
#include "assets/Assets.h"
#include "platform/graphics/TPicture.h"
#include "platform/graphics/WindowPaint.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Checks the built-in picture at three levels: its raw stored bytes, its decoded palette and
// pixels, and its appearance once painted into a window. The first test reads the bytes directly;
// the others use a fixture that decodes the picture once and shares it read-only. Pixel value 0 is
// black and counts as free, and any other value is an obstacle, so many tests measure where black
// ends. Sizes and rows are fixed numbers tied to this one image, and replacing it means measuring
// them again.
constexpr int Width = 580, Height = 435;

// Colours are 0x00BBGGRR, so which is 0 for red, 1 for green and 2 for blue: 0x0000FF gives 255
// for 0. The shift binds tighter than the mask.
int Channel(std::uint32_t colour, int which) {
    return static_cast<int>(colour >> (8 * which) & 0xFF);
}

int MaxChannel(std::uint32_t colour) {
    return std::max({Channel(colour, 0), Channel(colour, 1), Channel(colour, 2)});
}

// The weights add up to 1, so the result runs from 0 for black to 255 for white.
double Luminance(std::uint32_t colour) {
    return 0.299 * Channel(colour, 0) + 0.587 * Channel(colour, 1) + 0.114 * Channel(colour, 2);
}

class GreetingPicture : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, so the picture is decoded a single
    // time. Bitmap() must not be used earlier.
    static void SetUpTestSuite() { picture_.ReadData(assets::GreetingPictureData()); }

    static const platform::TBitmap& Bitmap() { return *picture_.Bitmap(); }
    static std::uint32_t At(int x, int y) { return Bitmap().Pixel(x, y); }
    // Returns Height for a column that is black all the way down. The bound is tested before At,
    // so no row outside the picture is read.
    static int FirstNonBlackRow(int x) {
        int y = 0;
        while (y < Height && At(x, y) == 0) {
            ++y;
        }
        return y;
    }

private:
    static inline platform::TPicture picture_;
};

} // namespace

TEST(GreetingPictureData, StoredFormAndBmpHeaderAreExactlyAsBuiltIn) {
    const auto data = assets::GreetingPictureData();
    // 253392 is a 12-byte prefix (length byte, 7 letters, 32-bit length) and a 253380-byte file.
    // It is an ASSERT because the indexing below relies on it.
    ASSERT_EQ(data.size(), 253392u);
    EXPECT_EQ(data[0], 7);
    EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 8), "TBitmap");
    EXPECT_EQ(picturetest::LittleEndian(data, 8, 4), 253380u);

    // With the prefix dropped, the offsets below count from the start of the BMP file.
    const auto bmp = data.subspan(12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Each row is name, offset, byte count and value. The pixels start at 14 + 40 + 256 * 4 = 1078
    // and take 580 * 435 = 252300 bytes, with no row padding as 580 divides by 4. That ends at
    // 253378, where the two trailing bytes bring the file to 253380.
    picturetest::ExpectHeaderFields(bmp, {{"file size", 2, 4, 253380},
                                          {"reserved", 6, 4, 0},
                                          {"pixel offset", 10, 4, 1078},
                                          {"info header size", 14, 4, 40},
                                          {"width", 18, 4, 580},
                                          {"height", 22, 4, 435},
                                          {"planes", 26, 2, 1},
                                          {"bits per pixel", 28, 2, 8},
                                          {"compression", 30, 4, 0},
                                          {"image size", 34, 4, 0},
                                          {"horizontal resolution", 38, 4, 3798},
                                          {"vertical resolution", 42, 4, 3798},
                                          {"colours used", 46, 4, 0},
                                          {"important colours", 50, 4, 0},
                                          {"trailing bytes", 253378, 2, 0}});
    // The colour table starts at 54, after both headers, with four bytes an entry. The last byte
    // checked is 54 + 1020 + 3 = 1077, just before the pixels.
    for (std::size_t entry = 0; entry < 256; ++entry) {
        EXPECT_EQ(bmp[54 + 4 * entry + 3], 0) << "unused byte of colour " << entry;
    }
}

TEST_F(GreetingPicture, PaletteHasOneBlackFirstWhiteLastAndDarkColoursLow) {
    ASSERT_EQ(Bitmap().width, Width);
    ASSERT_EQ(Bitmap().height, Height);
    const auto& palette = Bitmap().palette;
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[0], 0u);
    EXPECT_EQ(palette[255], 0xFFFFFFu);
    // With a single black entry, a pixel value of 0 can come only from index 0.
    EXPECT_EQ(std::count(palette.begin(), palette.end(), 0u), 1);
    EXPECT_EQ(std::set(palette.begin(), palette.end()).size(), 256u) << "two entries are equal";
    // Each starts at the opposite extreme, so the first entry compared replaces it or equals it.
    double darkestOfTop = 255, brightestOfBottom = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        brightestOfBottom = std::max(brightestOfBottom, Luminance(palette[i]));
        // Compares entries 224 to 255 with entries 0 to 31.
        darkestOfTop = std::min(darkestOfTop, Luminance(palette[255 - i]));
    }
    EXPECT_LT(brightestOfBottom, darkestOfTop) << "the first 32 entries are not the darkest";
}

TEST_F(GreetingPicture, BlackIsTheOnlyFreeColourAndAboutTwoThirds) {
    std::size_t black = 0;
    for (const std::uint32_t colour : Bitmap().pixels) {
        if (colour == 0) {
            ++black;
        } else {
            // Keeps obstacles visibly apart from free pixels: 0x070707 would fail, 0x000008
            // passes.
            ASSERT_GE(MaxChannel(colour), 8) << std::hex << colour << " looks black";
        }
    }
    const double share = static_cast<double>(black) / (Width * Height);
    EXPECT_GE(share, 0.60);
    EXPECT_LE(share, 0.72);
}

TEST_F(GreetingPicture, TopRowsAndEdgeStripsAreFree) {
    struct Strip {
        int left, right, top, bottom; // inclusive
    };
    // The strips stop just above the obstacles listed in the next test: row 341 before 342 on the
    // left, row 369 before 370 on the right. The last strip is column 1 alone, free from row 344
    // to the bottom.
    for (const Strip& s : {Strip{0, Width - 1, 0, 4}, Strip{0, 6, 0, 341}, Strip{576, 579, 0, 369},
                           Strip{1, 1, 344, Height - 1}}) {
        for (int y = s.top; y <= s.bottom; ++y) {
            for (int x = s.left; x <= s.right; ++x) {
                ASSERT_EQ(At(x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(GreetingPicture, FirstObstacleOfEachColumnLiesWhereTheSnowShouldMeetIt) {
    struct Range {
        int left, right, firstRowMin, firstRowMax; // inclusive
    };
    // The ranges together cover all 580 columns. Columns 47 to 54 appear in two rows and must
    // satisfy both, so their first obstacle lies between 338 and 348.
    const std::vector<Range> table{
        {0, 6, 342, 344},     // dark band at the foot of the left edge
        {7, 39, 5, 23},       // top-left holly sprig
        {40, 77, 315, 348},   // twig arm, shrub, ground
        {47, 54, 338, 370},   // bare ground between the shrub and the snowman
        {78, 217, 101, 171},  // sack, sleigh, Father Christmas
        {218, 418, 40, 90},   // reindeer
        {419, 541, 164, 263}, // large tree
        {542, 575, 6, 24},    // top-right holly sprig
        {576, 579, 370, 370}, // dark band at the foot of the right edge
    };
    for (const Range& r : table) {
        for (int x = r.left; x <= r.right; ++x) {
            EXPECT_GE(FirstNonBlackRow(x), r.firstRowMin) << "column " << x;
            EXPECT_LE(FirstNonBlackRow(x), r.firstRowMax) << "column " << x;
        }
    }
}

TEST_F(GreetingPicture, GroundIsSolidAndTheBandBelowItDark) {
    for (int y = 370; y <= 410; ++y) {
        int black = 0;
        for (int x = 0; x < Width; ++x) {
            black += At(x, y) == 0 ? 1 : 0;
        }
        EXPECT_LE(black, 15) << "row " << y;
    }
    // These last seven rows must be dark yet neither wholly solid nor mostly free: 1 to 289 black
    // pixels of 580.
    for (int y = 428; y < Height; ++y) {
        int black = 0;
        for (int x = 0; x < Width; ++x) {
            ASSERT_LE(MaxChannel(At(x, y)), 48) << "bright pixel at " << x << "," << y;
            black += At(x, y) == 0 ? 1 : 0;
        }
        EXPECT_GT(black, 0) << "row " << y << " has no free pixel";
        EXPECT_LT(black, Width / 2) << "row " << y << " is mostly free";
    }
}

TEST_F(GreetingPicture, PaintedWindowShowsItAtItsPlaceWithBlackAround) {
    constexpr int ClientWidth = 585, ClientHeight = 441;
    // Filled with white first, so a pixel the painting misses cannot pass as black surround.
    std::vector<std::uint32_t> client(ClientWidth * ClientHeight, 0xFFFFFF);
    // The picture is placed at row 8 and needs 435 rows, but the window ends at 441, so picture
    // row 432 is the last one shown.
    platform::PaintWindowRegion({{client.data(), ClientWidth, ClientHeight, ClientWidth}, 0},
                                {0, 0, ClientWidth, ClientHeight}, {0, 0},
                                {{0, 8, 585, 441}, &Bitmap()}, 0x000000);
    const auto shown = [&](int x, int y) {
        return client[static_cast<std::size_t>(y * ClientWidth + x)];
    };
    bool sawDarkGrey = false;
    for (int y = 0; y < ClientHeight; ++y) {
        for (int x = 0; x < ClientWidth; ++x) {
            // Rows 0 to 7 lie above the picture, and rows 8 to 12 show its top five rows, which
            // are black themselves. Columns 580 to 584 lie to its right.
            if (y <= 12 || x >= Width) {
                ASSERT_EQ(shown(x, y), 0u) << x << "," << y;
            } else if (y >= 8) {
                ASSERT_EQ(shown(x, y), At(x, y - 8)) << x << "," << y;
                // Shows that the very dark grey reaches the window as it is and is not turned into
                // black.
                sawDarkGrey = sawDarkGrey || shown(x, y) == 0x101010;
            }
        }
    }
    EXPECT_TRUE(sawDarkGrey) << "no (16, 16, 16) obstacle in the shown rows";
}
