// SPDX-License-Identifier: MIT
#pragma once

#include "MidiFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace music {

// FluidSynth's own reader takes fewer files than ours: a header of exactly 6 bytes, only
// track chunks, no SMPTE time. This is the same tune in the form it takes.
struct FluidImage {
    std::vector<std::uint8_t> bytes;
    // For SMPTE time: the fixed tempo that makes the rewritten ticks last as long as frames.
    std::optional<std::uint32_t> fixedMicrosPerQuarter;
};

// FluidSynth holds at most this many tracks.
inline constexpr std::uint16_t FluidMaxTracks = 128;

// file must be what ReadMidiFile accepted as tune.
[[nodiscard]] FluidImage FluidReadableCopy(std::span<const std::uint8_t> file,
                                           const midi::MidiTune& tune);

} // namespace music
