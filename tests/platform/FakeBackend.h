// SPDX-License-Identifier: MIT
#pragma once

// A backend with no window system: it records what the core asks of it and lets a test play
// the system's part (ticks, activation, lost pixels, the user's close).
#include "platform/Backend.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform::backend {

// One Present call, copied.
struct Presented {
    std::vector<TControlCanvas::Written> pixels;
    std::vector<Rect> areas;
};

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
    std::vector<Presented> presented;
};

} // namespace platform::backend

namespace fake {

struct Box {
    std::string caption;
    std::string text;
    platform::backend::SystemWindow* owner;
};

// Everything the fake system holds; Reset() before each test.
struct System {
    std::vector<platform::backend::SystemWindow*> windows; // alive, in creation order
    std::vector<std::function<void()>*> timers;             // running ticks
    std::deque<std::function<void()>> posted;
    std::vector<Box> boxes;
    std::function<void()> whileBoxOpen; // what the user does while a box is up
    bool refuseTimers = false;
    bool quit = false;
    int loopLevel = 0;
    platform::Size screen{1024, 768};
    std::string title;
};
System& State();
void Reset();

// One tick of every running timer, as the loop would deliver them.
void Tick();
// The loop: runs what is posted until the quit or until nothing is left.
void RunPosted();

} // namespace fake
