// SPDX-License-Identifier: MIT
#include "GreetingScene.h"

#include "PaintedWindow.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

namespace snowscene {

GreetingScene::GreetingScene(std::optional<std::uint32_t> seed, const message::Message& message)
    : surface_(ClientWidth, ClientHeight), random_(snow::RandomSource::WithFixedSeed(seed)) {
    // Painted first, so that the seeding and every later step work on a surface that already holds
    // the window and its message.
    PaintGreetingWindow(surface_, message);
    snow::Seed(field_, surface_, random_, OuterWidth, OuterHeight);
}

void GreetingScene::StepTo(std::uint64_t ticks) {
    // Counts from the steps already run: StepTo(100) and then StepTo(250) moves the flakes 150
    // more times.
    for (; ticks_ < ticks; ++ticks_) {
        snow::MoveFlakes(field_, surface_, random_);
    }
}

} // namespace snowscene
