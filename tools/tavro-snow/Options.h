// SPDX-License-Identifier: MIT
#pragma once

#include "cli/Arguments.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrosnow {

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Options {
    std::optional<Size> size;  // the bare surface's; Form1's client area unless given
    std::optional<Size> outer; // what the bare surface's seeding draws over; Form1's outer size
    std::string background = "black"; // "black", "picture", or a PNG / PPM path
    std::optional<std::uint32_t> seed;
    std::uint64_t ticks = 0;
    std::optional<std::string> out;
    std::optional<std::string> flakes;
    bool noSnow = false;
};

inline constexpr cli::Tool Tool{
    "tavro-snow",
    "usage: tavro-snow [--size WxH] [--outer WxH] [--background black|picture|PATH] [--seed N] "
    "[--ticks N] [--out PATH] [--flakes PATH] [--no-snow]; picture runs the program's own "
    "window, which --size and --outer do not apply to"};

// At least one of --out and --flakes. Throws cli::UsageError naming what is wrong.
Options ParseOptions(const std::vector<std::string>& args);

} // namespace tavrosnow
