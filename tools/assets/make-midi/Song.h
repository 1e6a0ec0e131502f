// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace makemidi {

// One event at its absolute time, with the bytes that follow its delta time in the file
// (status byte included, running status never used).
struct TimedEvent {
    std::uint32_t tick = 0;
    std::vector<std::uint8_t> bytes;
};

struct Track {
    std::vector<TimedEvent> events; // in time order
    std::uint32_t endTick = 0;      // where End of Track goes, at or after the last event
};

// A format-1 song: the tempo track first, then one track per instrument.
struct Song {
    std::uint16_t division = 480; // ticks per quarter note
    std::vector<Track> tracks;
};

} // namespace makemidi
