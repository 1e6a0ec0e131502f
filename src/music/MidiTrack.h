// SPDX-License-Identifier: MIT
#pragma once

#include "MidiRefusal.h"
#include "TempoMap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace midi {

// The longest track a player counts: its tick counters are signed 32-bit numbers.
inline constexpr std::uint32_t MaxTick = 0x7FFFFFFF;

struct TrackWalk {
    Refusal refusal = Refusal::None;
    std::uint32_t endTick = 0; // tick of the End of Track event
    std::vector<TempoChange> tempoChanges;
};

// Walks every event of one "MTrk" chunk's data, within its bounds.
[[nodiscard]] TrackWalk WalkTrack(std::span<const std::uint8_t> data);

} // namespace midi
