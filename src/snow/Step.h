// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "RandomSource.h"
#include "SnowField.h"
#include "WindowSurface.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace snow {

inline constexpr std::int32_t DriftRange = 100;
inline constexpr std::int32_t DriftThreshold = 50;
inline constexpr std::int32_t LeftBound = 0;    // a left slide needs a column above this
inline constexpr std::int32_t RightBound = 639; // a right slide needs a column below this
inline constexpr std::int32_t RespawnColumns = 639;

// A respawn's column and speed, drawn in that order; in one jump where the source offers it.
template <RandomBelowSource R> std::pair<std::int32_t, std::int32_t> DrawRespawn(R& random) {
    if constexpr (requires { random.RandomBelowTwice(RespawnColumns, 2); }) {
        const auto [column, speed] = random.RandomBelowTwice(RespawnColumns, 2);
        return {column, speed + 1};
    } else {
        const std::int32_t column = random.RandomBelow(RespawnColumns);
        return {column, random.RandomBelow(2) + 1};
    }
}

// Moves every flake by one tick, straight on the surface: each flake sees the surface
// exactly as the flakes before it left it.
template <WindowSurface S, RandomBelowSource R>
void MoveFlakes(SnowField& field, S& target, R& generator) {
    // A surface with a plain view of its pixels is stepped through that view, held here.
    decltype(auto) surface = [&target]() -> decltype(auto) {
        if constexpr (requires { target.Plain(); }) {
            return target.Plain();
        } else {
            return (target);
        }
    }();
    // The generator works on a copy for the whole step, handed back at its end: held by
    // reference, its 32-bit state would be reloaded and stored around every pixel written,
    // since the compiler cannot rule out that a pixel store alias it.
    R random = generator;
    // LastFlake is read once and cut to the arrays. Counted unsigned, the loop runs on the array
    // index alone, with no signed counter beside it to keep in a register.
    const auto flakes =
        static_cast<std::size_t>(std::clamp(field.LastFlake, -1, FlakeCapacity - 1) + 1);
    for (std::size_t at = 0; at < flakes; ++at) {
        // The flake's values live in locals while it moves: nothing else touches them until it
        // is finished, and the surface's writes cannot alias them.
        std::int32_t x = field.FlakeX[at];
        std::int32_t y = field.FlakeY[at];
        std::int32_t speed = field.FlakeSpeed[at];

        surface.SetPixel(x, y, Black); // lift

        // Draws 0-49 drift one column left, 50 none, 51-99 one right: left is a little likelier.
        const std::int32_t drift = random.RandomBelow(DriftRange);
        x += static_cast<std::int32_t>(drift > DriftThreshold) -
             static_cast<std::int32_t>(drift < DriftThreshold);

        const std::int32_t probes = speed + 1; // fixed now: a respawn does not change it
        for (std::int32_t k = 0; k < probes; ++k) {
            const std::int32_t row = y + k;
            if (surface.GetPixel(x, row) == Black) {
                continue;
            }
            if (surface.GetPixel(x - 1, row) == Black && x - 1 > LeftBound) {
                x -= 1;
                continue;
            }
            if (surface.GetPixel(x + 1, row) == Black && x + 1 < RightBound) {
                x += 1;
                continue;
            }
            surface.SetPixel(x, row - 1, SnowColour); // settle above what blocked it
            const auto [column, newSpeed] = DrawRespawn(random);
            x = column;
            y = 0;
            speed = newSpeed;
        }

        y += speed; // fall
        surface.SetPixel(x, y, SnowColour);
        field.FlakeX[at] = x;
        field.FlakeY[at] = y;
        field.FlakeSpeed[at] = speed;
    }
    generator = std::move(random);
}

} // namespace snow
