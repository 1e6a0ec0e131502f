#pragma once

#include "Colour.h"
#include "RandomSource.h"
#include "SnowField.h"
#include "WindowSurface.h"

#include <algorithm>
#include <cstdint>

namespace snow {

inline constexpr std::int32_t DriftRange = 100;
inline constexpr std::int32_t DriftThreshold = 50;
inline constexpr std::int32_t LeftBound = 0;    // a left slide needs a column above this
inline constexpr std::int32_t RightBound = 639; // a right slide needs a column below this
inline constexpr std::int32_t RespawnColumns = 639;

// Moves every flake by one tick, straight on the surface: each flake sees the surface
// exactly as the flakes before it left it.
template <WindowSurface S, RandomBelowSource R>
void movetavro(SnowField& field, S& surface, R& random) {
    const std::int32_t last = std::min(field.LastFlake, FlakeCapacity - 1);
    for (std::int32_t i = 0; i <= last; ++i) {
        auto& x = field.FlakeX[static_cast<std::size_t>(i)];
        auto& y = field.FlakeY[static_cast<std::size_t>(i)];
        auto& speed = field.FlakeSpeed[static_cast<std::size_t>(i)];

        surface.SetPixel(x, y, Black); // lift

        const std::int32_t drift = random.RandomBelow(DriftRange);
        x += static_cast<std::int32_t>(drift > DriftThreshold) -
             static_cast<std::int32_t>(drift < DriftThreshold);

        const std::int32_t probes = speed + 1; // fixed now: a respawn does not change it
        for (std::int32_t k = 0; k < probes; ++k) {
            const std::int32_t px = x;
            const std::int32_t row = y + k;
            if (surface.GetPixel(px, row) == Black) {
                continue;
            }
            if (surface.GetPixel(px - 1, row) == Black && px - 1 > LeftBound) {
                x = px - 1;
                continue;
            }
            if (surface.GetPixel(px + 1, row) == Black && px + 1 < RightBound) {
                x = px + 1;
                continue;
            }
            surface.SetPixel(px, row - 1, White); // settle above what blocked it
            x = random.RandomBelow(RespawnColumns);
            y = 0;
            speed = random.RandomBelow(2) + 1;
        }

        y += speed; // fall
        surface.SetPixel(x, y, White);
    }
}

} // namespace snow
