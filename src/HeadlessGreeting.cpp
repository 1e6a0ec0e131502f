// SPDX-License-Identifier: MIT
#include "HeadlessGreeting.h"

#include "Unit1.h"
#include "platform/TTimer.h"
#include "platform/headless/Headless.h"

// Puts the caller's choices into the headless backend's shared state, runs the greeting to its end
// and turns the exit code into an optional failure text.
std::optional<std::string> RunHeadless(const HeadlessGreeting& greeting) {
    auto& system = platform::headless::State();
    system.focusOnShow = greeting.activated;
    system.whileRunning = greeting.running;
    const int exitCode = RunGreeting(greeting.program, greeting.media, greeting.run);
    system.whileRunning = {};
    if (exitCode == 0) {
        return std::nullopt;
    }
    return system.boxes.back().text; // the start-up failure box, the program's last
}

void AdvanceTicks(std::uint64_t ticks) {
    // Form1 must exist by now. With Timer1's Interval at 10, 5 ticks move the clock on by 50.
    platform::headless::Advance(ticks * Form1->Timer1->Interval());
}
