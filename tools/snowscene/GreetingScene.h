// SPDX-License-Identifier: MIT
#pragma once

#include "message/Message.h"
#include "snow/MemorySurface.h"
#include "snow/RandomSource.h"
#include "snow/SnowField.h"

#include <cstdint>
#include <optional>

namespace snowscene {

// The greeting as the desktop window runs it, held in memory: the painted client area with
// the message in its sky, seeded at tick 0 from the given state (or the clock) with the
// window's outer size, then stepped 100 times a second.
class GreetingScene {
public:
    GreetingScene(std::optional<std::uint32_t> seed, const message::Message& message);

    // Steps on until `ticks` steps have run since the seeding; never goes back.
    void StepTo(std::uint64_t ticks);

    [[nodiscard]] const snow::MemorySurface& Surface() const { return surface_; }
    [[nodiscard]] std::uint64_t Ticks() const { return ticks_; }

private:
    snow::MemorySurface surface_;
    snow::SnowField field_;
    snow::RandomSource random_;
    std::uint64_t ticks_ = 0;
};

} // namespace snowscene
