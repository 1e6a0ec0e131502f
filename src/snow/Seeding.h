// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "RandomSource.h"
#include "SnowField.h"
#include "WindowSurface.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace snow {

// Raised when no try of the seeding can ever land: no black pixel where the tries fall.
class NoFreePixelError : public std::runtime_error {
public:
    NoFreePixelError() : std::runtime_error("Aucun pixel noir libre pour placer la neige") {}
};

namespace detail {

// True when some pixel of the outer rectangle reads free. Only asked after a long run of
// failed tries, so an ordinary seeding never pays for it. A surface that knows its size is
// scanned only where it can answer: everything beyond it reads taken anyway.
template <WindowSurface S>
bool AnyFreePixel(S& surface, std::int32_t width, std::int32_t height) {
    if constexpr (requires { surface.Width(); surface.Height(); }) {
        width = std::min<std::int32_t>(width, surface.Width());
        height = std::min<std::int32_t>(height, surface.Height());
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (surface.GetPixel(x, y) == Black) {
                return true;
            }
        }
    }
    return false;
}

} // namespace detail

// Places every flake on a free pixel chosen uniformly over the outer width by height
// rectangle, draws them all, then turns the snow on. width and height are the window's
// outer size, larger than the surface: tries beyond the surface read taken and are redrawn.
template <WindowSurface S, SeedableRandom R>
void Seed(SnowField& field, S& surface, R& random, std::int32_t width, std::int32_t height) {
    field.LastFlake = SeededLastFlake;
    random.SeedFromClock();
    // After this many misses in a row, check once that a hit is possible at all.
    const std::int64_t area = static_cast<std::int64_t>(width > 0 ? width : 1) *
                              static_cast<std::int64_t>(height > 0 ? height : 1);
    const std::int64_t missesBeforeCheck = std::min<std::int64_t>(8 * area, 1 << 24) + 64;
    bool hitPossible = false;
    for (std::int32_t i = 0; i <= field.LastFlake; ++i) {
        std::int64_t misses = 0;
        for (;;) {
            field.FlakeX[i] = random.RandomBelow(width);
            field.FlakeY[i] = random.RandomBelow(height);
            field.FlakeSpeed[i] = random.RandomBelow(2) + 1;
            if (surface.GetPixel(field.FlakeX[i], field.FlakeY[i]) == Black) {
                break;
            }
            if (++misses == missesBeforeCheck && !hitPossible) {
                if (!detail::AnyFreePixel(surface, width, height)) {
                    throw NoFreePixelError(); // nothing drawn, SnowActive stays false
                }
                hitPossible = true;
            }
        }
    }
    for (std::int32_t i = 0; i <= field.LastFlake; ++i) {
        surface.SetPixel(field.FlakeX[i], field.FlakeY[i], SnowColour);
    }
    field.SnowActive = true;
}

} // namespace snow
