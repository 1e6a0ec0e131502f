// SPDX-License-Identifier: MIT
#pragma once

// The real greeting for the tools, on the headless backend: started as the desktop starts it,
// then driven by its caller, who advances the clock and reads what Form1's canvas holds.
#include "Greeting.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct HeadlessGreeting {
    const char* program; // the tool, named in the start-up failure box
    // What the tune opens on. Its device may read the clock (platform::headless::State().now)
    // when it is told to play: that is the moment the program plays, on the ticks' clock.
    MediaSystemMaker media;
    bool activated = true; // false: another program keeps the focus, so nothing seeds
    // Runs while the program runs, once Form1 is shown (and, if activated, seeded): the
    // caller's part. When it returns the program ends as when its window is closed.
    std::function<void()> running;
    GreetingRun run = {};
};

// Runs it; the text of the start-up failure box, word for word, if the program could not start.
std::optional<std::string> RunHeadless(const HeadlessGreeting& greeting);

// Moves the clock on by this many ticks of Timer1, from inside running.
void AdvanceTicks(std::uint64_t ticks);
