// SPDX-License-Identifier: MIT
#include "Timeline.h"

#include "Form1Layout.h"

#include <algorithm>
#include <cmath>

namespace tavrorecord {
namespace {

constexpr double GifSeconds = 10;
constexpr double SecondsAfterTune = 2;

} // namespace

AVRational StepDuration() {
    return {static_cast<int>(Form1Settings().timerMs), 1000};
}

// Rounds half up in whole numbers, so no error builds up over a long recording. At 50 fps with a
// 40 ms timer perStep is 2000, and frame 1, half a step in, gives (2000 + 2000) / 4000 = 1.
std::uint64_t StepsAt(std::uint64_t frame, int fps) {
    const auto perStep = static_cast<std::uint64_t>(fps) * Form1Settings().timerMs; // per 1000 s
    return (frame * 2000 + perStep) / (2 * perStep);
}

std::int64_t SamplesAt(std::uint64_t frame, int fps) {
    const auto f = static_cast<std::uint64_t>(fps);
    // Counted from frame 0 each time: at 9 fps frames 1 and 2 end at samples 5333 and 10667.
    return static_cast<std::int64_t>((frame * 2 * SampleRate + f) / (2 * f));
}

std::uint64_t FrameCount(const Options& options, std::int64_t tuneLengthMs) {
    // Given seconds win even for a GIF, which otherwise ignores the tune's length.
    const double seconds = options.seconds ? *options.seconds
                           : options.container == Container::Gif
                               ? GifSeconds
                               : static_cast<double>(tuneLengthMs) / 1000 + SecondsAfterTune;
    return static_cast<std::uint64_t>(
        std::max(1.0, std::round(seconds * static_cast<double>(options.fps))));
}

} // namespace tavrorecord
