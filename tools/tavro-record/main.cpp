// SPDX-License-Identifier: MIT
// tavro-record: records the greeting (painted window, snow, tune) into a video or a GIF.
#include "Ffmpeg.h"
#include "Form1Layout.h"
#include "Options.h"
#include "Record.h"
#include "cli/SafeOutput.h"
#include "music/MediaFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

void Run(const tavrorecord::Options& options) {
    // The program reads the tune wherever it finds one, even for a silent recording.
    std::vector<std::filesystem::path> inputs;
    if (const auto found =
            music::FindMediaFile(Form1Settings().tuneFile, music::DefaultMediaFolders())) {
        inputs.push_back(*found);
    }
    cli::SafeOutput output(options.out, inputs);
    std::optional<std::string> startupFailure;
    try {
        const std::optional<int> straight = output.StraightDescriptor();
        startupFailure = tavrorecord::Record(
            options, straight ? tavrorecord::MediaTarget::Descriptor(*straight)
                              : tavrorecord::MediaTarget::File(output.WritePath()));
    } catch (const tavrorecord::OutputWriteError& e) {
        output.Fail(e.what());
    }
    if (startupFailure) {
        // The box the program would show, on one line.
        std::replace(startupFailure->begin(), startupFailure->end(), '\n', ' ');
        throw tavrorecord::RecordError(*startupFailure);
    }
    output.Commit();
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_QUIET); // our own message says what failed, in one line
    return cli::RunTool(tavrorecord::Tool, argc, argv, [](const std::vector<std::string>& args) {
        Run(tavrorecord::ParseOptions(args));
    });
}
