#pragma once

#include "snow/RandomSource.h"

#include <cstdint>
#include <optional>

namespace snowscene {

// The program's generator, started at a chosen state where the program reads the clock.
struct ChosenSeedRandom {
    snow::RandomSource source;
    std::optional<std::uint32_t> seed;

    std::int32_t RandomBelow(std::int32_t n) { return source.RandomBelow(n); }
    void SeedFromClock() {
        if (seed) {
            source.RandomState = *seed;
        } else {
            source.SeedFromClock();
        }
    }
};

} // namespace snowscene
