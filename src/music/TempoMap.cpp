// SPDX-License-Identifier: MIT
#include "TempoMap.h"

#include <algorithm>

namespace midi {

// Turns ticks into milliseconds through segments of constant tempo. The constructor stores with
// each segment the sum of ticks times tempo before it, and MsAt finds the segment by binary
// search, adds the rest and divides once, so rounding does not build up across changes. SMPTE time
// ignores tempo and is computed directly.
TempoMap::TempoMap(Division division, const std::vector<TempoChange>& changes)
    : division_(division) {
    segments_.push_back({0, DefaultMicrosPerQuarter, 0});
    if (division.smpte) {
        return;
    }
    std::vector<TempoChange> ordered = changes;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    for (const TempoChange& change : ordered) {
        Segment& last = segments_.back();
        // A change at tick 0 replaces the default tempo this way. The sort ensures that the
        // subtraction below cannot wrap.
        if (change.tick == last.tick) {
            last.microsPerQuarter = change.microsPerQuarter;
            continue;
        }
        const std::uint64_t before =
            last.tickMicrosBefore +
            std::uint64_t{change.tick - last.tick} * std::uint64_t{last.microsPerQuarter};
        segments_.push_back({change.tick, change.microsPerQuarter, before});
    }
}

std::int64_t TempoMap::MsAt(std::uint32_t tick) const {
    if (division_.smpte) {
        // 29 stands for 30 frames a second slowed by 1000/1001.
        const bool dropFrame = division_.framesPerSecond == 29;
        const std::uint64_t fps = dropFrame ? 30 : division_.framesPerSecond;
        const std::uint64_t numerator = std::uint64_t{tick} * (dropFrame ? 1001 : 1000);
        // With framesPerSecond 29 and 40 ticks a frame, tick 1200 gives 1200 * 1001 / (30 * 40) =
        // 1001 ms.
        return static_cast<std::int64_t>(numerator / (fps * division_.ticksPerFrame));
    }
    const auto after =
        std::upper_bound(segments_.begin(), segments_.end(), tick,
                         [](std::uint32_t t, const Segment& segment) { return t < segment.tick; });
    const Segment& segment = *std::prev(after);
    const std::uint64_t tickMicros =
        segment.tickMicrosBefore +
        std::uint64_t{tick - segment.tick} * std::uint64_t{segment.microsPerQuarter};
    // At 480 ticks a quarter, with 500000 until tick 960 and 250000 after, tick 1440 gives
    // (480000000 + 120000000) / 480000 = 1250 ms.
    return static_cast<std::int64_t>(tickMicros /
                                     (std::uint64_t{division_.ticksPerQuarter} * 1000));
}

} // namespace midi
