// SPDX-License-Identifier: MIT
#pragma once

#include "cli/Arguments.h"
#include "message/Message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrorecord {

enum class Container { Mp4, WebM, Gif };

struct Options {
    std::optional<std::uint32_t> seed; // none: the clock, as the program seeds
    std::optional<double> seconds;     // none: the tune's length and 2 s, or 10 s for a GIF
    int scale = 2;
    int fps = 50;
    bool music = true;
    message::Message message; // in the sky of the picture
    std::string out;
    Container container = Container::Mp4;
};

inline constexpr cli::Tool Tool{
    "tavro-record",
    "usage: tavro-record [--seed N] [--seconds S] [--scale K] [--fps F] [--no-music] "
    "[--message TEXT] OUT"};

// The longest recording: the longest tune read, a day.
inline constexpr double MaxSeconds = 24.0 * 60 * 60;
inline constexpr int MaxScale = 8;
inline constexpr int MaxGifFps = 50; // shorter GIF delays than 2/100 s are slowed by browsers

// Throws cli::UsageError naming what is wrong, a message that cannot be written too.
Options ParseOptions(const std::vector<std::string>& args);

} // namespace tavrorecord
