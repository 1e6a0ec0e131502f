// SPDX-License-Identifier: MIT
#pragma once

// What a program on the page may take over from the page or add to what it is told. A run
// that must come out the same each time plays the page's part itself: it activates its window
// and ticks its timers when it chooses, through the loop's Deliver. Each is set before the
// program makes its window, and outlives it.

#include "EventLoop.h"

#include <cstdint>
#include <functional>

namespace platform::web {

class PageDriver {
public:
    // The window was shown: Activated goes to it when the driver chooses.
    virtual void WindowShown(std::int32_t window) = 0;
    // Until TimerStopped, Tick goes to the timer when the driver chooses.
    virtual void TimerStarted(std::int32_t timer, std::uint32_t milliseconds) = 0;
    virtual void TimerStopped(std::int32_t timer) = 0;

protected:
    ~PageDriver() = default;
};

// Who activates the window and ticks the timers; null, as at first: the page, on its focus and
// its clock.
void SetPageDriver(PageDriver* driver);
PageDriver* CurrentPageDriver();

// Sees each event just before its target is handed it; events to no target are not seen.
void ObserveEvents(EventTarget observer);

// A number of the program's own that each frame's written pixels carry to the page, which
// shows it as the surface's data-steps; 0 when none is set.
void MarkFramesWith(std::function<double()> mark);
double FrameMark();

} // namespace platform::web
