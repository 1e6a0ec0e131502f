// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace snow {

inline constexpr std::int32_t FlakeCapacity = 801; // indices 0 to 800; only 0 to LastFlake are used

// The state of the snowflakes: three parallel arrays, one entry per flake, no record per flake.
struct SnowField {
    bool SnowActive = false;
    std::int32_t LastFlake = 0;
    std::array<std::int32_t, FlakeCapacity> FlakeX{};
    std::array<std::int32_t, FlakeCapacity> FlakeY{};
    std::array<std::int32_t, FlakeCapacity> FlakeSpeed{};
};

inline constexpr std::int32_t SeededLastFlake = 150; // 151 flakes

} // namespace snow
