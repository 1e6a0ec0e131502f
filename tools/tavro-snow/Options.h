// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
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

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* Usage =
    "usage: tavro-snow [--size WxH] [--outer WxH] [--background black|picture|PATH] [--seed N] "
    "[--ticks N] [--out PATH] [--flakes PATH] [--no-snow]; picture runs the program's own "
    "window, which --size and --outer do not apply to";

// Throws UsageError naming what is wrong.
Options ParseOptions(const std::vector<std::string>& args);

} // namespace tavrosnow
