// SPDX-License-Identifier: MIT
#pragma once

// The backend with no window system, for the tools and the tests: everything in memory, on a
// clock its caller advances. A timer ticks each time its interval passes on that clock; tasks
// posted to the program's thread run between events; a box is kept for the caller and answered
// at once; nothing reaches a screen or a speaker. The caller plays the system's part: the
// clock, the user who closes or focuses a window, the other programs. Left alone, its loop
// follows the wall clock.
#include "platform/Backend.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::backend {

// One Present call, copied when the system keeps them.
struct Presented {
    std::vector<TControlCanvas::Written> pixels;
    std::vector<Rect> areas;
};

// A window as the headless system holds it. There are no frames and no scroll bars: the
// client area is the window's whole size and stands at its place on the screen.
class SystemWindow {
public:
    SystemWindow(WindowEvents& sink, const TControlCanvas& pixels) : events(sink), canvas(pixels) {}

    WindowEvents& events;
    const TControlCanvas& canvas;
    std::string caption;
    TBorderIcons icons;
    WindowPlace place{{0, 0}, {0, 0}};
    Size content{0, 0};
    bool realized = false;
    bool shown = false;
    std::vector<Presented> presented; // each Present call, while the system keeps them
};

} // namespace platform::backend

namespace platform::headless {

// A box as it was shown; the caller is the person who reads it and presses OK.
struct KeptBox {
    std::string caption;
    std::string text;
    const backend::SystemWindow* owner; // null: over no window
};

// What the caller sets and reads. One per process, like the window system it stands for.
struct System {
    std::uint64_t now = 0;      // milliseconds on the clock
    Size screen{1024, 768};     // the primary display
    bool focusOnShow = true;    // false: another program keeps the foreground
    bool refuseTimers = false;  // the system has no timer left
    bool keepPresented = false; // ask for written pixels and copy every Present
    std::string title;
    std::vector<std::uint8_t> icon;
    std::vector<KeptBox> boxes;
    std::vector<backend::SystemWindow*> windows; // alive, in creation order
    // What the program's loop does once it runs: the caller's part, advancing the clock.
    // Empty: the clock follows the wall clock, and the loop waits for ticks and posted tasks
    // until it quits.
    std::function<void()> whileRunning;
    // What the person does while a box is up, before pressing its OK; empty: OK at once.
    std::function<void(const KeptBox&)> whileBoxOpen;
};
System& State();
// Back to a new system's state, the clock at 0; windows and timers alive stay.
void Reset();

// Moves the clock on: every running timer ticks at each multiple of its interval since it
// started, in the order they fall due, with the posted tasks run before each tick and after
// the last. Nothing is delivered once the loop has quit.
void Advance(std::uint64_t milliseconds);
// Runs the posted tasks, those they post too, until none is left or the loop has quit.
void RunPosted();
// How many timers run.
std::size_t RunningTimers();

// The person gives the window the focus, or asks to close it.
void Activate(backend::SystemWindow& window);
void Close(backend::SystemWindow& window);
// The system asks the program to end, as a desktop does when its session ends.
void RequestQuit();

} // namespace platform::headless
