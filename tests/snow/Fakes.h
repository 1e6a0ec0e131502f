// SPDX-License-Identifier: MIT
#pragma once

#include "snow/MemorySurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// Draws given in advance, each checked against the range the code asks for.
struct ScriptedRandom {
    std::deque<std::pair<std::int32_t, std::int32_t>> draws; // (range, value)

    std::int32_t RandomBelow(std::int32_t n) {
        EXPECT_FALSE(draws.empty()) << "unexpected draw of range " << n;
        if (draws.empty()) {
            return 0;
        }
        const auto [range, value] = draws.front();
        draws.pop_front();
        EXPECT_EQ(range, n) << "draw asked with the wrong range";
        return value;
    }
    void SeedFromClock() {}
};

// A memory surface that writes down every call, in order.
struct RecordingSurface {
    snow::MemorySurface surface;
    std::vector<std::string> calls;

    snow::TColor GetPixel(std::int32_t x, std::int32_t y) {
        const auto c = surface.GetPixel(x, y);
        calls.push_back("get " + std::to_string(x) + "," + std::to_string(y));
        return c;
    }
    void SetPixel(std::int32_t x, std::int32_t y, snow::TColor c) {
        calls.push_back("set " + std::to_string(x) + "," + std::to_string(y) +
                        (c == snow::SnowColour ? " white"
                         : c == snow::Black    ? " black"
                                               : " other"));
        surface.SetPixel(x, y, c);
    }
};
