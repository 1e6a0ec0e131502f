// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace midi {

// How ticks become time: ticks per quarter note with tempo changes, or SMPTE frames.
struct Division {
    bool smpte = false;
    std::uint16_t ticksPerQuarter = 0;
    std::uint8_t framesPerSecond = 0; // 24, 25, 29 (29.97 drop frame) or 30
    std::uint8_t ticksPerFrame = 0;
};

struct TempoChange {
    std::uint32_t tick = 0;
    std::uint32_t microsPerQuarter = 0;
};

// Converts a tick to milliseconds from the start, exactly, rounding down.
class TempoMap {
public:
    TempoMap() = default;
    // changes in playing order; a later one at the same tick wins. SMPTE ignores them.
    TempoMap(Division division, const std::vector<TempoChange>& changes);

    [[nodiscard]] std::int64_t MsAt(std::uint32_t tick) const;
    [[nodiscard]] const Division& GetDivision() const { return division_; }

    // The tempo in force before any change: 120 quarters a minute.
    static constexpr std::uint32_t DefaultMicrosPerQuarter = 500000;

private:
    struct Segment {
        std::uint32_t tick;
        std::uint32_t microsPerQuarter;
        std::uint64_t tickMicrosBefore; // sum of ticks times tempo up to this segment
    };

    Division division_;
    std::vector<Segment> segments_;
};

} // namespace midi
