// SPDX-License-Identifier: MIT
// tavro-record: records the greeting (painted window, snow, tune) into a video or a GIF.
#include "Ffmpeg.h"
#include "Options.h"
#include "Record.h"
#include "cli/SafeOutput.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The exit code.
int Run(const tavrorecord::Options& options) {
    cli::SafeOutput output(options.out);
    std::optional<std::string> startupFailure;
    try {
        startupFailure = tavrorecord::Record(options, output.WritePath());
    } catch (const tavrorecord::OutputWriteError& e) {
        output.Fail(e.what());
    }
    if (startupFailure) {
        // The box the program would show, on one line.
        std::replace(startupFailure->begin(), startupFailure->end(), '\n', ' ');
        std::fprintf(stderr, "tavro-record: %s\n", startupFailure->c_str());
        return 1;
    }
    output.Commit();
    return 0;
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
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavro-record: %s\n", e.what());
        return 1;
    }
}
