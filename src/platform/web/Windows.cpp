// SPDX-License-Identifier: MIT
// The window on the page: its client area is the page's surface, the page's title its
// caption. The page has no frame to drag and no close button: the window stands where the
// page's layout puts it and lives as long as the page.
#include "EventLoop.h"
#include "Host.h"
#include "PageHooks.h"
#include "platform/Backend.h"

#include <algorithm>
#include <limits>

namespace platform::backend {

class SystemWindow {
public:
    SystemWindow(WindowEvents& events, const TControlCanvas& canvas)
        : events_(events), canvas_(canvas),
          target_(web::AddTarget([this](const web::HostEvent& event) {
              if (event.kind == web::HostEventKind::Activated) {
                  events_.Activated();
              }
          })) {}
    ~SystemWindow() { web::RemoveTarget(target_); }
    SystemWindow(const SystemWindow&) = delete;
    SystemWindow& operator=(const SystemWindow&) = delete;

    WindowPlace place{{0, 0}, {1, 1}};

    void Show() {
        if (shown_) {
            return;
        }
        shown_ = true;
        // The whole client area is on the page from now on, painted afresh at its size.
        events_.ClientResized(place.size);
        events_.VisibleAreaChanged({0, 0, place.size.width, place.size.height});
        if (web::PageDriver* driver = web::CurrentPageDriver()) {
            driver->WindowShown(target_);
        } else {
            tavro_host_watch_activation(target_);
        }
    }

    void Present(const TControlCanvas::Changes& changes) {
        if (!shown_) {
            return; // the page shows nothing of a hidden window
        }
        if (bound_ != canvas_.Bits()) {
            bound_ = canvas_.Bits();
            tavro_host_bind_surface(bound_, canvas_.Width(), canvas_.Height());
        }
        // Areas only: single writes come as the whole canvas (WrittenPixels).
        Rect changed{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                     std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        for (const Rect area : changes.areas) {
            changed = {std::min(changed.left, area.left), std::min(changed.top, area.top),
                       std::max(changed.right, area.right), std::max(changed.bottom, area.bottom)};
        }
        tavro_host_written(changed.left, changed.top, changed.right, changed.bottom,
                           web::FrameMark());
    }

private:
    WindowEvents& events_;
    const TControlCanvas& canvas_;
    std::int32_t target_;
    const std::uint32_t* bound_ = nullptr;
    bool shown_ = false;
};

void WindowDestroy::operator()(SystemWindow* window) const {
    std::default_delete<SystemWindow>{}(window);
}

WindowHandle CreateSystemWindow(WindowEvents& events, const TControlCanvas& canvas) {
    return WindowHandle(std::make_unique<SystemWindow>(events, canvas).release());
}

void RealizeWindow(SystemWindow& /*window*/) {}

void SetCaption(SystemWindow& /*window*/, const std::string& caption) {
    tavro_host_set_title(caption.c_str());
}

void SetBorderIcons(SystemWindow& /*window*/, TBorderIcons /*icons*/) {}

WindowPlace GetPlace(const SystemWindow& window) {
    return window.place;
}

void SetPlace(SystemWindow& window, WindowPlace place) {
    window.place = place;
}

void SetContentSize(SystemWindow& /*window*/, Size /*size*/) {} // the page never scrolls it

void ShowWindow(SystemWindow& window) {
    window.Show();
}

void HideWindow(SystemWindow& /*window*/) {}

void Present(SystemWindow& window, const TControlCanvas::Changes& changes) {
    window.Present(changes);
}

// The page puts the whole surface as cheaply as a part of it, and the writes then go as fast as
// to a bare array, where recording each one cost the snow's step four times as much.
TControlCanvas::Writes WrittenPixels() {
    return TControlCanvas::Writes::WholeCanvas;
}

} // namespace platform::backend
