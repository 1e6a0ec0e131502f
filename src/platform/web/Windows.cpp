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
        Rect changed{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                     std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        const auto include = [&changed](Rect r) {
            changed = {std::min(changed.left, r.left), std::min(changed.top, r.top),
                       std::max(changed.right, r.right), std::max(changed.bottom, r.bottom)};
        };
        for (const Rect area : changes.areas) {
            include(area);
        }
        for (const auto& written : changes.pixels) {
            for (const Point p : written.points) {
                include({p.x, p.y, p.x + 1, p.y + 1});
            }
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

bool PresentsWrittenPixels() {
    return true;
}

} // namespace platform::backend
