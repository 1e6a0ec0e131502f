// SPDX-License-Identifier: MIT
#include "Fakes.h"
#include "snow/MemorySurface.h"
#include "snow/RandomSource.h"
#include "snow/Seeding.h"

#include <gtest/gtest.h>

#include <set>

using namespace snow;

// Checks how Seed places 151 flakes on black pixels and which random draws it uses up. Seed takes
// its draws from the generator after SeedFromClock, fills the SnowField's arrays and then paints
// the flakes white on the surface. Places are drawn over an outer size that may be larger than the
// surface, so some tries fall outside and are repeated. When no black pixel can be reached it
// throws and leaves both the field and the surface as they were.
TEST(Seeding, BlackSurfaceAcceptsEveryTryInsideAndRedrawsTheRest) {
    MemorySurface surface(585, 441);
    SnowField field;
    auto random = RandomSource::WithFixedSeed(4242);
    Seed(field, surface, random, 593, 468);

    // The same draws made by hand: three per try, a try kept when it falls inside.
    RandomSource expected{4242};
    for (int i = 0; i <= 150; ++i) {
        std::int32_t x = 0, y = 0, speed = 0;
        do {
            x = expected.RandomBelow(593);
            y = expected.RandomBelow(468);
            // The speed is 1 or 2 and is drawn even for a try that is then rejected. Drawing it
            // only after the loop would shift the later numbers.
            speed = expected.RandomBelow(2) + 1;
        } while (x >= 585 || y >= 441);
        EXPECT_EQ(field.FlakeX[i], x) << i;
        EXPECT_EQ(field.FlakeY[i], y) << i;
        EXPECT_EQ(field.FlakeSpeed[i], speed) << i;
        EXPECT_EQ(surface.GetPixel(x, y), SnowColour);
    }
    // Equal states mean that Seed made exactly as many draws as the loop above.
    EXPECT_EQ(random.RandomState, expected.RandomState) << "extra or missing draws";
    EXPECT_TRUE(field.SnowActive);
    EXPECT_EQ(field.LastFlake, 150);
    EXPECT_EQ(field.FlakeX[151], 0) << "entries past LastFlake stay untouched";
}

TEST(Seeding, OnlyBlackPixelTakesEveryFlake) {
    MemorySurface surface(585, 441);
    for (auto& c : surface.Pixels()) {
        c = 0x101010;
    }
    // The flakes can share this pixel only because their places are chosen before the first one is
    // painted. Painting at once would leave no black pixel for the second flake.
    surface.SetPixel(5, 7, Black);
    SnowField field;
    auto random = RandomSource::WithFixedSeed(99);
    Seed(field, surface, random, 593, 468);
    std::set<std::int32_t> speeds;
    for (int i = 0; i <= 150; ++i) {
        EXPECT_EQ(field.FlakeX[i], 5);
        EXPECT_EQ(field.FlakeY[i], 7);
        speeds.insert(field.FlakeSpeed[i]);
    }
    EXPECT_EQ(speeds, (std::set<std::int32_t>{1, 2}));
    std::size_t white = 0;
    for (const auto c : surface.Pixels()) {
        // The comparison counts as 0 or 1, so this adds up the white pixels.
        white += c == SnowColour;
    }
    EXPECT_EQ(white, 1u);
    EXPECT_EQ(surface.GetPixel(5, 7), SnowColour);
}

TEST(Seeding, NearBlackIsNeverChosen) {
    MemorySurface surface(3, 1);
    // The neighbours differ from black by one in the highest and in the lowest colour byte, so
    // only an exact comparison picks column 1.
    surface.SetPixel(0, 0, 0x010000);
    surface.SetPixel(2, 0, 0x000001);
    SnowField field;
    auto random = RandomSource::WithFixedSeed(7);
    Seed(field, surface, random, 3, 1);
    for (int i = 0; i <= 150; ++i) {
        EXPECT_EQ(field.FlakeX[i], 1);
    }
}

TEST(Seeding, NoFreePixelRaisesBeforeDrawingAndLeavesSnowOff) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        std::int32_t outerWidth, outerHeight;
    };
    // Three ways to have nothing to choose: no black pixel on the surface, no pixels at all, and
    // black pixels that lie beyond the range of the draws.
    for (const Case c : {Case{"all near-black", 40, 30, 48, 57}, Case{"empty surface", 0, 0, 593, 468},
                         Case{"zero outer size", 10, 10, 0, 0}}) {
        SCOPED_TRACE(c.name);
        MemorySurface surface(c.width, c.height);
        for (auto& px : surface.Pixels()) {
            px = c.outerWidth == 0 ? Black : 0x010000;
        }
        // A zero outer size tries only (0, 0): make that pixel the one taken pixel.
        surface.SetPixel(0, 0, 0x010000);
        // A copy is needed because Pixels() gives access to the live surface, which would
        // otherwise be compared with itself.
        const std::vector<TColor> before(surface.Pixels().begin(), surface.Pixels().end());
        SnowField field;
        auto random = RandomSource::WithFixedSeed(1);
        EXPECT_THROW(Seed(field, surface, random, c.outerWidth, c.outerHeight), NoFreePixelError);
        EXPECT_FALSE(field.SnowActive);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), surface.Pixels().begin()));
    }
}

TEST(Seeding, UsesTheClockAsTheOnlySeed) {
    // Draws come from the generator after SeedFromClock: a scripted source shows the order.
    MemorySurface surface(2, 2);
    SnowField field;
    ScriptedRandom random;
    // Two tries per flake: (3, 0) with speed 2 lies outside the 2 by 2 surface, then (1, 1) with
    // speed 1 is kept. That makes 6 draws for each of 151 flakes, 906 in all.
    for (int i = 0; i <= 150; ++i) {
        random.draws.push_back({4, 3}); // outside: redrawn
        random.draws.push_back({5, 0});
        random.draws.push_back({2, 1});
        random.draws.push_back({4, 1});
        random.draws.push_back({5, 1});
        random.draws.push_back({2, 0});
    }
    Seed(field, surface, random, 4, 5);
    // Nothing left over, and ScriptedRandom reports a draw too many or of the wrong range.
    EXPECT_TRUE(random.draws.empty());
    EXPECT_EQ(field.FlakeX[150], 1);
    EXPECT_EQ(field.FlakeY[150], 1);
    EXPECT_EQ(field.FlakeSpeed[150], 1) << "the speed is drawn again with the place";
}
