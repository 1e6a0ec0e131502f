// SPDX-License-Identifier: MIT
// The window functions of the headless backend: windows in memory, events sent at once.
#include "Headless.h"

#include <algorithm>
#include <memory>

namespace platform::backend {
namespace {

using headless::State;

// The part of the client area on the headless screen; empty while hidden.
Rect VisiblePart(const SystemWindow& window) {
    if (!window.shown) {
        return {0, 0, 0, 0};
    }
    const Point at = window.place.topLeft;
    const Size screen = State().screen;
    const Rect client{0, 0, window.place.size.width, window.place.size.height};
    // The screen's edges in client coordinates: on a screen 1024 wide, a window 300 wide at x =
    // 900 shows columns 0 to 124, and at x = -50 columns 50 to 300. Wholly off the screen, an edge
    // pair crosses and the result counts as empty.
    return {std::max(client.left, -at.x), std::max(client.top, -at.y),
            std::min(client.right, screen.width - at.x),
            std::min(client.bottom, screen.height - at.y)};
}

} // namespace

void WindowDestroy::operator()(SystemWindow* window) const {
    // Off the list before it is freed, so that the list keeps no pointer to a dead window.
    std::erase(State().windows, window);
    std::default_delete<SystemWindow>{}(window);
}

WindowHandle CreateSystemWindow(WindowEvents& events, const TControlCanvas& canvas) {
    auto window = std::make_unique<SystemWindow>(events, canvas);
    // The list only observes; the returned handle owns the window. Until release(), the unique_ptr
    // frees it should push_back throw.
    State().windows.push_back(window.get());
    return WindowHandle(window.release());
}

void RealizeWindow(SystemWindow& window) {
    window.realized = true;
}
void SetCaption(SystemWindow& window, const std::string& caption) {
    window.caption = caption;
}
void SetBorderIcons(SystemWindow& window, TBorderIcons icons) {
    window.icons = icons;
}
WindowPlace GetPlace(const SystemWindow& window) {
    return window.place;
}

void SetPlace(SystemWindow& window, WindowPlace place) {
    const bool resized = place.size.width != window.place.size.width ||
                         place.size.height != window.place.size.height;
    // Stored before the events go out, so a handler calling GetPlace sees the new place. A move
    // without a new size skips ClientResized but still changes the visible part.
    window.place = place;
    if (resized) {
        window.events.ClientResized(place.size);
    }
    if (window.shown) {
        window.events.VisibleAreaChanged(VisiblePart(window));
    }
}

void SetContentSize(SystemWindow& window, Size size) {
    window.content = size;
}

void ShowWindow(SystemWindow& window) {
    // Set before VisiblePart is asked, which gives an empty rectangle for a hidden window.
    window.shown = true;
    window.events.VisibleAreaChanged(VisiblePart(window));
    if (State().focusOnShow) {
        headless::Activate(window);
    }
}

void HideWindow(SystemWindow& window) {
    // Cleared first, so the event reports an empty area.
    window.shown = false;
    window.events.VisibleAreaChanged(VisiblePart(window));
}

TControlCanvas::Writes WrittenPixels() {
    // The same flag decides whether Present keeps a copy.
    return State().keepPresented ? TControlCanvas::Writes::EachPixel
                                 : TControlCanvas::Writes::Unrecorded;
}

void Present(SystemWindow& window, const TControlCanvas::Changes& changes) {
    if (State().keepPresented) {
        window.presented.push_back({{changes.pixels.begin(), changes.pixels.end()},
                                    {changes.areas.begin(), changes.areas.end()}});
    }
}

} // namespace platform::backend
