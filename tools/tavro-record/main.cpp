// SPDX-License-Identifier: MIT
// tavro-record: records the greeting (painted window, snow, tune) into a video or a GIF.
#include "Ffmpeg.h"
#include "Options.h"
#include "Record.h"
#include "Tune.h"
#include "cli/SafeOutput.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double GifSeconds = 10;
constexpr double SecondsAfterTune = 2;

void Run(const tavrorecord::Options& options) {
    using namespace tavrorecord;
    const bool gif = options.container == Container::Gif;
    std::optional<Tune> tune;
    if (options.music || (!options.seconds && !gif)) {
        tune = FindTune();
    }
    const double seconds = options.seconds ? *options.seconds
                           : gif           ? GifSeconds
                                 : static_cast<double>(tune->lengthMs) / 1000 + SecondsAfterTune;
    const auto frames = static_cast<std::uint64_t>(
        std::max(1.0, std::round(seconds * static_cast<double>(options.fps))));

    std::optional<std::filesystem::path> music;
    if (options.music) {
        music = tune->path;
    }

    cli::SafeOutput output(options.out);
    try {
        Record(options, frames, music, output.WritePath());
    } catch (const OutputWriteError& e) {
        output.Fail(e.what());
    }
    output.Commit();
}

} // namespace

int main(int argc, char** argv) {
    tavrorecord::Options options;
    try {
        options = tavrorecord::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const tavrorecord::UsageError& e) {
        std::fprintf(stderr, "tavro-record: %s\n%s\n", e.what(), tavrorecord::Usage);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR); // our own message says what failed
    try {
        Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavro-record: %s\n", e.what());
        return 1;
    }
    return 0;
}
