// SPDX-License-Identifier: MIT
#include "Options.h"

#include "Form1Layout.h"
#include "cli/Numbers.h"
#include "message/MessageError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

namespace tavrorecord {
namespace {

// One frame a snow step at the most: Timer1's rate.
int MaxFps() {
    // The integer division rounds down, so the limit never exceeds the timer's rate: a timer of 30
    // ms would give 33.
    return static_cast<int>(1000 / Form1Settings().timerMs);
}

// Only the last extension counts, in any case of letters: "a.gif.MP4" is an MP4. A name without an
// extension is refused like an unknown one.
Container ContainerOf(const std::string& out) {
    std::string extension = std::filesystem::path(out).extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mp4") {
        return Container::Mp4;
    }
    if (extension == ".webm") {
        return Container::WebM;
    }
    if (extension == ".gif") {
        return Container::Gif;
    }
    throw cli::UsageError("OUT must end in .mp4, .webm or .gif: " + out);
}

} // namespace

// The handlers fill `options` while the arguments are read; rules that join several options wait
// until all are in, so their order on the command line does not matter.
Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    std::optional<std::string> out;
    const cli::Option known[] = {
        cli::WithValue("--seed", cli::NumberInto(options.seed, std::uint32_t{0},
                                                 std::numeric_limits<std::uint32_t>::max())),
        cli::WithValue("--seconds",
                       [&](std::string_view, const std::string& value) {
                           options.seconds = cli::ParseNumber<double>(value, 0, MaxSeconds);
                           // A value that did not parse and a zero get the same message, so a
                           // length that is set is always above 0.
                           if (!options.seconds || *options.seconds <= 0) {
                               throw cli::UsageError(
                                   "--seconds wants a number above 0, at most 86400");
                           }
                       }),
        cli::WithValue("--scale", cli::NumberInto(options.scale, 1, MaxScale)),
        cli::WithValue("--fps", cli::NumberInto(options.fps, 1, MaxFps())),
        cli::Flag("--no-music", [&] { options.music = false; }),
        cli::WithValue("--message",
                       [&](std::string_view, const std::string& value) {
                           try {
                               // Reading the message here makes a bad one a usage error before any
                               // recording starts.
                               options.message = message::ReadMessage(value);
                           } catch (const message::MessageError& e) {
                               throw cli::UsageError(e.what());
                           }
                       }),
    };
    cli::ReadArguments(args, known, [&](const std::string& operand) {
        if (out) {
            throw cli::UsageError("one OUT only, not also " + operand);
        }
        out = operand;
    });
    if (!out) {
        throw cli::UsageError("no OUT given");
    }
    options.out = *out;
    options.container = ContainerOf(options.out);
    // The container's own limits come on top of the general ones above. At 50 frames a second a
    // GIF's delay is 2 hundredths. Odd scales pass for a GIF, whose pixels each keep their own
    // palette index.
    if (options.container == Container::Gif) {
        if (options.fps > MaxGifFps) {
            throw cli::UsageError("--fps for a GIF is at most 50: its delays count hundredths");
        }
        options.music = false; // a GIF has no sound
    } else if (options.scale % 2 != 0) {
        // yuv420p keeps one colour per 2x2 block: only even scales keep a flake's colour whole.
        throw cli::UsageError("--scale for a video is even: 2, 4, 6 or 8");
    }
    return options;
}

} // namespace tavrorecord
