// SPDX-License-Identifier: MIT
#include "RandomSource.h"

namespace snow {

// Reduces a moment to its place in the UTC day, which SeedFromClock makes the generator's state
// unless a fixed seed is set.
std::uint32_t MillisecondsSinceMidnightUtc(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch());
    const auto day = duration_cast<milliseconds>(days{1});
    auto ms = sinceEpoch % day;
    // The remainder keeps the sign: 1 ms before 1970 gives -1, which becomes 86,399,999.
    if (ms < milliseconds::zero()) {
        ms += day; // moments before 1970 still land inside their day
    }
    return static_cast<std::uint32_t>(ms.count());
}

void RandomSource::SeedFromClock() {
    RandomState =
        FixedSeed.value_or(MillisecondsSinceMidnightUtc(std::chrono::system_clock::now()));
}

} // namespace snow
