// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"
#include "Options.h"

#include <cstdint>

namespace tavrorecord {

// The recording's sample rate: what Opus takes, and AAC's usual one.
inline constexpr int SampleRate = 48000;

// How long one snow step lasts, in seconds: Timer1's interval.
[[nodiscard]] AVRational StepDuration();

// Frame k shows the surface after round(k / (fps * StepDuration())) steps; its sound ends at
// round(k * SampleRate / fps).
[[nodiscard]] std::uint64_t StepsAt(std::uint64_t frame, int fps);
[[nodiscard]] std::int64_t SamplesAt(std::uint64_t frame, int fps);

// How many frames the recording holds: the options' seconds, or else the tune's length and 2 s
// (10 s for a GIF); one at least.
[[nodiscard]] std::uint64_t FrameCount(const Options& options, std::int64_t tuneLengthMs);

} // namespace tavrorecord
