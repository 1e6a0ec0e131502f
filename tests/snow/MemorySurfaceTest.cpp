// SPDX-License-Identifier: MIT
#include "snow/MemorySurface.h"

#include <gtest/gtest.h>

#include <tuple>

using snow::CLR_INVALID;
using snow::MemorySurface;

// Checks that a MemorySurface starts black, returns what was last written, and treats coordinates
// beyond its size as invalid.
TEST(MemorySurface, StartsBlackAndEveryReadSeesTheLastWrite) {
    MemorySurface s(4, 3);
    EXPECT_EQ(s.GetPixel(3, 2), 0u);
    s.SetPixel(3, 2, 0x123456);
    s.SetPixel(0, 0, 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(3, 2), 0x123456u);
    EXPECT_EQ(s.GetPixel(0, 0), 0xFFFFFFu);
    s.SetPixel(3, 2, 0);
    EXPECT_EQ(s.GetPixel(3, 2), 0u);
}

TEST(MemorySurface, OutsideReadsInvalidAndIgnoresWrites) {
    MemorySurface s(4, 3);
    // On a 4 by 3 surface, x = 4 and y = 3 are the first positions outside.
    for (const auto& [x, y] : {std::tuple{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3},
                               {-2147483647 - 1, 0}, {2147483647, 2147483647}}) {
        s.SetPixel(x, y, 0xFFFFFF);
        EXPECT_EQ(s.GetPixel(x, y), CLR_INVALID) << x << "," << y;
    }
    // Catches a write that wrapped into a neighbouring row, such as (4, 0) landing on (0, 1).
    for (const auto c : s.Pixels()) {
        EXPECT_EQ(c, 0u);
    }
}

TEST(MemorySurface, EmptySurfaceIsAllOutside) {
    MemorySurface s(0, 0);
    s.SetPixel(0, 0, 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(0, 0), CLR_INVALID);
    EXPECT_TRUE(s.Pixels().empty());
}
