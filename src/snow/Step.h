// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "RandomSource.h"
#include "SnowField.h"
#include "WindowSurface.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <type_traits>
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

// A surface whose pixels near a place it holds can be read and written with no bounds check.
template <class S>
concept UncheckedAround = requires(const S& s, std::int32_t v, std::ptrdiff_t d, TColor c) {
    { s.HoldsAround(v, v, v, v) } -> std::same_as<bool>;
    { s.At(v, v).GetPixel(d, d) } -> std::same_as<TColor>;
    s.At(v, v).SetPixel(d, d, c);
    s.At(v, v).Prefetch(d, d);
};

namespace step {

struct Flake {
    std::int32_t x;
    std::int32_t y;
    std::int32_t speed;
};

// Draws a flake's drift: 0-49 one column left, 50 none, 51-99 one right, so left is a little
// likelier.
template <RandomBelowSource R> std::int32_t Drift(R& random) {
    if constexpr (requires { random.template SignOfDrawFrom<DriftRange, DriftThreshold>(); }) {
        return random.template SignOfDrawFrom<DriftRange, DriftThreshold>();
    } else {
        const std::int32_t drift = random.RandomBelow(DriftRange);
        return static_cast<std::int32_t>(drift > DriftThreshold) -
               static_cast<std::int32_t>(drift < DriftThreshold);
    }
}

// Probes the flake's own row and the speed rows below it, sliding around taken pixels; where
// it can neither fall nor slide it settles and restarts at the top.
template <class S, RandomBelowSource R> void Probe(S& surface, Flake& flake, R& random) {
    const std::int32_t probes = flake.speed + 1; // fixed now: a respawn does not change it
    for (std::int32_t k = 0; k < probes; ++k) {
        const std::int32_t row = flake.y + k;
        if (surface.GetPixel(flake.x, row) == Black) {
            continue;
        }
        if (surface.GetPixel(flake.x - 1, row) == Black && flake.x - 1 > LeftBound) {
            flake.x -= 1;
            continue;
        }
        if (surface.GetPixel(flake.x + 1, row) == Black && flake.x + 1 < RightBound) {
            flake.x += 1;
            continue;
        }
        surface.SetPixel(flake.x, row - 1, SnowColour); // settle above what blocked it
        const auto [column, speed] = DrawRespawn(random);
        flake = {column, 0, speed};
    }
}

// Whether a straight fall stays on the surface, for the speeds the seeding and the respawns
// give: the flake lifted where it stands, its drift one column aside at most, its probes and
// its fall in the two rows below.
template <UncheckedAround S> bool MovesInside(const S& surface, const Flake& flake) {
    return static_cast<std::uint32_t>(flake.speed - 1) < 2 &&
           surface.HoldsAround(flake.x, flake.y, 1, 2);
}

// Lifts and drifts a flake that MovesInside and, where the pixel below it is free at each of
// its probes, lets it fall straight: the common move in open air, with no bounds check. One
// test for speeds 1 and 2 with no branch on the speed, since whether a flake probes two or
// three times is a draw no predictor guesses. Whether it fell; if not, its probes are left.
template <UncheckedAround S, RandomBelowSource R>
bool FellStraight(const S& surface, Flake& flake, R& random) {
    static_assert(Black == 0, "free pixels are found by or-ing them");
    const auto spot = surface.At(flake.x, flake.y);
    spot.SetPixel(0, 0, Black);
    const std::int32_t drift = Drift(random);
    flake.x += drift;
    // The rows the flake's next step may read that this one does not: in a surface larger than
    // the caches they are fetched while the other flakes move.
    spot.Prefetch(drift, 3);
    spot.Prefetch(drift, 4);
    const TColor third = TColor{0} - static_cast<TColor>(flake.speed - 1); // all ones at speed 2
    if ((spot.GetPixel(drift, 0) | spot.GetPixel(drift, 1) | (spot.GetPixel(drift, 2) & third)) !=
        Black) {
        return false;
    }
    spot.SetPixel(drift, flake.speed, SnowColour);
    flake.y += flake.speed;
    return true;
}

// The move with every bounds check, for a flake near an edge or among taken pixels; lifted
// and drifted already where FellStraight let it be.
template <class S, RandomBelowSource R>
void MoveChecked(S& surface, Flake& flake, R& random, bool lifted) {
    if (!lifted) {
        surface.SetPixel(flake.x, flake.y, Black);
        flake.x += Drift(random);
    }
    Probe(surface, flake, random);
    flake.y += flake.speed; // fall
    surface.SetPixel(flake.x, flake.y, SnowColour);
}

} // namespace step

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
        step::Flake flake{field.FlakeX[at], field.FlakeY[at], field.FlakeSpeed[at]};
        bool lifted = false;
        if constexpr (UncheckedAround<std::remove_cvref_t<decltype(surface)>>) {
            // Most flakes fall straight, far from the edges, with no bounds check: one after
            // another in a loop of their own, so that its values keep their registers.
            for (;;) {
                lifted = step::MovesInside(surface, flake);
                if (!lifted || !step::FellStraight(surface, flake, random)) {
                    break;
                }
                field.FlakeX[at] = flake.x;
                field.FlakeY[at] = flake.y;
                if (++at == flakes) {
                    break;
                }
                flake = {field.FlakeX[at], field.FlakeY[at], field.FlakeSpeed[at]};
            }
            if (at == flakes) {
                break;
            }
        }
        step::MoveChecked(surface, flake, random, lifted);
        field.FlakeX[at] = flake.x;
        field.FlakeY[at] = flake.y;
        field.FlakeSpeed[at] = flake.speed;
    }
    generator = std::move(random);
}

} // namespace snow
