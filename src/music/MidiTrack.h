// SPDX-License-Identifier: MIT
#pragma once

#include "MidiRefusal.h"
#include "TempoMap.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace midi {

// The longest track a player counts: its tick counters are signed 32-bit numbers.
inline constexpr std::uint32_t MaxTick = 0x7FFFFFFF;

struct TrackWalk {
    Refusal refusal = Refusal::None;
    std::uint32_t endTick = 0; // tick of the End of Track event
    // Per channel, the tick of its first note played before any program change of the track,
    // and of its first program change; Never if none.
    std::array<std::uint32_t, 16> firstNote = Unset();
    std::array<std::uint32_t, 16> firstProgram = Unset();

    static constexpr std::uint32_t Never = 0xFFFFFFFF;
    static constexpr std::array<std::uint32_t, 16> Unset() {
        std::array<std::uint32_t, 16> ticks{};
        ticks.fill(Never);
        return ticks;
    }
    std::vector<TempoChange> tempoChanges;
};

// Walks every event of one "MTrk" chunk's data, within its bounds.
[[nodiscard]] TrackWalk WalkTrack(std::span<const std::uint8_t> data);

} // namespace midi
