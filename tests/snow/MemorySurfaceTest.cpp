// SPDX-License-Identifier: MIT
#include "snow/MemorySurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using snow::CLR_INVALID;
using snow::MemorySurface;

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
    // The first five points lie one step past an edge or corner; the last two reach the extremes
    // of int, where an index worked out before the bounds check would overflow. The lowest is
    // written as a subtraction because 2147483648 alone does not fit an int.
    for (const auto& [x, y] : {std::tuple{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3},
                               {-2147483647 - 1, 0}, {2147483647, 2147483647}}) {
        s.SetPixel(x, y, 0xFFFFFF);
        EXPECT_EQ(s.GetPixel(x, y), CLR_INVALID) << x << "," << y;
    }
    // Reading back invalid is not enough: with rows stored end to end, a write to (4, 0) could
    // land on (0, 1).
    for (const auto c : s.Pixels()) {
        EXPECT_EQ(c, 0u);
    }
}

TEST(MemorySurface, ItsPlainViewReadsAndWritesTheSamePixelsWithTheSameBounds) {
    MemorySurface s(4, 3);
    const MemorySurface::View view = s.Plain();
    view.SetPixel(3, 2, 0x123456);
    s.SetPixel(0, 1, 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(3, 2), 0x123456u);
    EXPECT_EQ(view.GetPixel(0, 1), 0xFFFFFFu);
    for (const auto& [x, y] : {std::tuple{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {-2147483647 - 1, 0}}) {
        view.SetPixel(x, y, 0xFFFFFF);
        EXPECT_EQ(view.GetPixel(x, y), CLR_INVALID) << x << "," << y;
    }
    // Twelve pixels less the two written above; a write that got past the view's bounds would
    // lower the count.
    EXPECT_EQ(std::count(s.Pixels().begin(), s.Pixels().end(), 0u), 10);
}

TEST(MemorySurface, EmptySurfaceIsAllOutside) {
    MemorySurface s(0, 0);
    s.SetPixel(0, 0, 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(0, 0), CLR_INVALID);
    EXPECT_TRUE(s.Pixels().empty());
}
