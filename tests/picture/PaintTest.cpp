// SPDX-License-Identifier: MIT
#include "Form1Layout.h"
#include "platform/graphics/WindowPaint.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using platform::ImageControl;
using platform::PaintWindowRegion;
using platform::PixelBuffer;
using platform::Point;
using platform::Rect;
using platform::TBitmap;

namespace {

constexpr int PictureWidth = 580, PictureHeight = 435;
// The program's window: its client area and Image1's rectangle in it.
const int ClientWidth = Form1Geometry().client.width, ClientHeight = Form1Geometry().client.height;
const Rect Image1 = Form1Geometry().image1;
constexpr std::uint32_t Snow = 0xFFFFFF;
constexpr std::uint32_t Guard = 0xDEADBEEF;
// Not black, so that the ground cannot pass for the picture's own black pixels.
constexpr std::uint32_t Ground = 0x102030;

// Every pixel's colour names its place, so a misplaced pixel cannot match by chance; every
// fifth is black, so black has to be copied too.
std::uint32_t PictureColour(int x, int y) {
    if ((x + 3 * y) % 5 == 0) {
        return 0;
    }
    return 0x800000u | static_cast<std::uint32_t>(y) << 10 | static_cast<std::uint32_t>(x);
}

TBitmap MakePicture() {
    TBitmap picture{PictureWidth, PictureHeight, {}, {}};
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            picture.pixels.push_back(PictureColour(x, y));
        }
    }
    return picture;
}

// A client area inside a larger block of guard pixels: stride wider than the width and
// margins all round, so that a write outside the target shows.
class Client {
public:
    static constexpr int Margin = 3;

    Client(int width, int height, std::uint32_t fill)
        : width_(width), height_(height), stride_(width + 2 * Margin),
          block_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height + 2 * Margin),
                 Guard) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                At(x, y) = fill;
            }
        }
    }

    [[nodiscard]] PixelBuffer Buffer(std::uint32_t opaque = 0) {
        return {{&At(0, 0), width_, height_, stride_}, opaque};
    }
    std::uint32_t& At(int x, int y) {
        return block_[static_cast<std::size_t>((y + Margin) * stride_ + x + Margin)];
    }
    [[nodiscard]] bool GuardsIntact() const {
        std::size_t inside = 0;
        for (const auto p : block_) {
            inside += p != Guard ? 1 : 0;
        }
        return inside == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }

private:
    int width_, height_, stride_;
    std::vector<std::uint32_t> block_;
};

class WindowPaint : public ::testing::Test {
protected:
    TBitmap picture = MakePicture();
    ImageControl image{Image1, &picture};

    // What the painted window shows at content point (x, y).
    [[nodiscard]] static std::uint32_t Expected(int x, int y) {
        const bool onPicture = x >= Image1.left && x < Image1.left + PictureWidth &&
                               y >= Image1.top && y < Image1.bottom;
        return onPicture ? PictureColour(x - Image1.left, y - Image1.top) : Ground;
    }
};

} // namespace

// Also shows that picture rows 433 and 434 appear nowhere, not even below the control.
TEST_F(WindowPaint, WholeClientShowsGroundAndPictureAtItsPlace) {
    Client client(ClientWidth + 20, ClientHeight + 15, Snow); // larger than the control
    PaintWindowRegion(client.Buffer(), {0, 0, ClientWidth + 20, ClientHeight + 15}, {0, 0}, image,
                      Ground);
    for (int y = 0; y < ClientHeight + 15; ++y) {
        for (int x = 0; x < ClientWidth + 20; ++x) {
            ASSERT_EQ(client.At(x, y), Expected(x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(client.GuardsIntact());
}

TEST_F(WindowPaint, RepaintRestoresTheRegionAndLeavesSnowOutsideIt) {
    // A region over the picture's right edge, the bare strip of the control and beyond it,
    // and another over the black rows above the control.
    for (const Rect region :
         {Rect{570, 300, 600, 320}, Rect{100, 0, 140, 30}, Rect{0, 437, 10, 441}}) {
        Client client(ClientWidth + 15, ClientHeight, Snow);
        PaintWindowRegion(client.Buffer(), region, {0, 0}, image, Ground);
        for (int y = 0; y < ClientHeight; ++y) {
            for (int x = 0; x < ClientWidth + 15; ++x) {
                const bool inside =
                    x >= region.left && x < region.right && y >= region.top && y < region.bottom;
                ASSERT_EQ(client.At(x, y), inside ? Expected(x, y) : Snow)
                    << x << "," << y << " for region from " << region.left << "," << region.top;
            }
        }
    }
}

TEST_F(WindowPaint, RegionInTheTopStripLeavesSnowOnThePicture) {
    Client client(ClientWidth, ClientHeight, Snow);
    PaintWindowRegion(client.Buffer(), {0, 0, ClientWidth, Image1.top}, {0, 0}, image, Ground);
    for (int y = 0; y < ClientHeight; ++y) {
        for (int x = 0; x < ClientWidth; ++x) {
            ASSERT_EQ(client.At(x, y), y < Image1.top ? Ground : Snow) << x << "," << y;
        }
    }
}

TEST_F(WindowPaint, ScrollOffsetMovesGroundAndPictureTogether) {
    struct Case {
        Point scroll;
        int width, height;
    };
    for (const Case& c : {
             Case{{10, 20}, 300, 200},
             Case{{ClientWidth - 100, ClientHeight - 50}, 100, 50}, // the bottom-right corner
             Case{{-7, -5}, 300, 200}, // content pushed right and down: ground on its left
         }) {
        Client client(c.width, c.height, Snow);
        PaintWindowRegion(client.Buffer(), {0, 0, c.width, c.height}, c.scroll, image, Ground);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(client.At(x, y), Expected(x + c.scroll.x, y + c.scroll.y))
                    << x << "," << y << " scrolled by " << c.scroll.x << "," << c.scroll.y;
            }
        }
    }
}

TEST_F(WindowPaint, RegionsReachingOutsideTheTargetAreClipped) {
    const std::vector<Rect> regions{
        {-50, -50, 40, 30},
        {560, 420, 900, 900},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {-10, 100, -1, 200},
        {ClientWidth, 0, ClientWidth + 5, 10},
        {300, 300, 200, 200}, // inside out: nothing
    };
    for (const Rect& region : regions) {
        Client client(ClientWidth, ClientHeight, Snow);
        PaintWindowRegion(client.Buffer(), region, {0, 0}, image, Ground);
        EXPECT_TRUE(client.GuardsIntact()) << region.left << "," << region.top;
        for (int y = 0; y < ClientHeight; ++y) {
            for (int x = 0; x < ClientWidth; ++x) {
                const bool inside =
                    x >= region.left && x < region.right && y >= region.top && y < region.bottom;
                ASSERT_EQ(client.At(x, y), inside ? Expected(x, y) : Snow) << x << "," << y;
            }
        }
    }
    // Extreme scroll offsets draw ground only and stay inside the target.
    for (const Point scroll : {Point{INT_MAX, INT_MAX}, Point{INT_MIN, INT_MIN}}) {
        Client client(50, 40, Snow);
        PaintWindowRegion(client.Buffer(), {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, scroll, image,
                          Ground);
        EXPECT_TRUE(client.GuardsIntact());
        EXPECT_EQ(client.At(49, 39), Ground);
    }
}

TEST_F(WindowPaint, OpaqueBitsGoIntoEveryWrittenPixel) {
    constexpr std::uint32_t Opaque = 0xFF000000;
    Client client(ClientWidth, ClientHeight, Snow);
    PaintWindowRegion(client.Buffer(Opaque), {0, 0, ClientWidth, ClientHeight}, {0, 0}, image,
                      Ground);
    for (int y = 0; y < ClientHeight; ++y) {
        for (int x = 0; x < ClientWidth; ++x) {
            ASSERT_EQ(client.At(x, y), Expected(x, y) | Opaque) << x << "," << y;
        }
    }
}

TEST_F(WindowPaint, WithoutAPictureTheControlShowsGround) {
    Client client(ClientWidth, ClientHeight, Snow);
    PaintWindowRegion(client.Buffer(), {0, 0, ClientWidth, ClientHeight}, {0, 0},
                      ImageControl{Image1, nullptr}, Ground);
    for (int y = 0; y < ClientHeight; ++y) {
        for (int x = 0; x < ClientWidth; ++x) {
            ASSERT_EQ(client.At(x, y), Ground);
        }
    }
}
