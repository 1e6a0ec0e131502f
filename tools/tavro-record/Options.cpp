// SPDX-License-Identifier: MIT
#include "Options.h"

#include "cli/Numbers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

namespace tavrorecord {
namespace {

Container ContainerOf(const std::string& out) {
    std::string extension = std::filesystem::path(out).extension().string();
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
    throw UsageError("OUT must end in .mp4, .webm or .gif: " + out);
}

int ParseInt(const std::string& name, const std::string& value, int least, int most) {
    const auto number = cli::ParseNumber<int>(value, most);
    if (!number || *number < least) {
        throw UsageError(name + " wants a whole number from " + std::to_string(least) + " to " +
                         std::to_string(most));
    }
    return *number;
}

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    std::optional<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--no-music") {
            options.music = false;
            continue;
        }
        if (name.starts_with("-") && name != "-") {
            if (name != "--seed" && name != "--seconds" && name != "--scale" && name != "--fps") {
                throw UsageError("unknown option " + name);
            }
            if (i + 1 == args.size()) {
                throw UsageError(name + " needs a value");
            }
            const std::string& value = args[++i];
            if (name == "--seed") {
                options.seed = cli::ParseNumber<std::uint32_t>(
                    value, std::numeric_limits<std::uint32_t>::max());
                if (!options.seed) {
                    throw UsageError("--seed wants a number from 0 to 4294967295");
                }
            } else if (name == "--seconds") {
                options.seconds = cli::ParseNumber<double>(value, MaxSeconds);
                if (!options.seconds || *options.seconds <= 0) {
                    throw UsageError("--seconds wants a number above 0, at most 86400");
                }
            } else if (name == "--scale") {
                options.scale = ParseInt(name, value, 1, MaxScale);
            } else {
                options.fps = ParseInt(name, value, 1, MaxFps);
            }
            continue;
        }
        if (out) {
            throw UsageError("one OUT only, not also " + name);
        }
        out = name;
    }
    if (!out) {
        throw UsageError("no OUT given");
    }
    options.out = *out;
    options.container = ContainerOf(options.out);
    if (options.container == Container::Gif) {
        if (options.fps > MaxGifFps) {
            throw UsageError("--fps for a GIF is at most 50: its delays count hundredths");
        }
        options.music = false; // a GIF has no sound
    } else if (options.scale % 2 != 0) {
        // yuv420p keeps one colour per 2x2 block: only even scales keep a flake's colour whole.
        throw UsageError("--scale for a video is even: 2, 4, 6 or 8");
    }
    return options;
}

} // namespace tavrorecord
