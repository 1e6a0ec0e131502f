// SPDX-License-Identifier: MIT
// tavro-record: records the greeting (painted window, snow, tune) into a video or a GIF.
#include "Ffmpeg.h"
#include "Options.h"
#include "Record.h"
#include "Tune.h"
#include "cli/SafeOutput.h"

#include <cmath>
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

    // The program reads the tune wherever it finds one, even for a silent recording.
    std::vector<std::filesystem::path> inputs;
    if (const auto found = TunePath()) {
        inputs.push_back(*found);
    }
    cli::SafeOutput output(options.out, inputs);
    try {
        Record(options, frames, music, output.WritePath());
    } catch (const OutputWriteError& e) {
        output.Fail(e.what());
    }
    output.Commit();
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR); // our own message says what failed
    return cli::RunTool(tavrorecord::Tool, argc, argv, [](const std::vector<std::string>& args) {
        Run(tavrorecord::ParseOptions(args));
    });
}
