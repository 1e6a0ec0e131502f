// SPDX-License-Identifier: MIT
// The window functions of the backend, on SystemWindow.
#include "SystemWindow.h"
#include "WideText.h"

#include <memory>

namespace platform::backend {

// These free functions forward to SystemWindow, and the handle returned at creation owns the
// window. Deletion happens here, where the type is complete, and it destroys the system's window
// too.
void WindowDestroy::operator()(SystemWindow* window) const {
    std::default_delete<SystemWindow>{}(window);
}

WindowHandle CreateSystemWindow(WindowEvents& events, const TControlCanvas& canvas) {
    // The handle has its own deleter, so ownership passes through release. If the constructor
    // throws, make_unique frees the memory and no handle exists.
    return WindowHandle(std::make_unique<SystemWindow>(events, canvas).release());
}

void RealizeWindow(SystemWindow& /*window*/) {
    // The system's window exists from the start, hidden.
}

void SetCaption(SystemWindow& window, const std::string& caption) {
    // The converted text is a temporary that lives until the call returns, long enough for its
    // pointer.
    SetWindowTextW(window.Handle(), win32::Wide(caption).c_str());
}

void SetBorderIcons(SystemWindow& window, TBorderIcons icons) {
    window.SetBorderIcons(icons);
}

WindowPlace GetPlace(const SystemWindow& window) {
    return window.Place();
}

void SetPlace(SystemWindow& window, WindowPlace place) {
    window.SetPlace(place);
}

void SetContentSize(SystemWindow& window, Size size) {
    window.SetContentSize(size);
}

void ShowWindow(SystemWindow& window) {
    window.Show();
}

void HideWindow(SystemWindow& window) {
    window.Hide();
}

void Present(SystemWindow& window, const TControlCanvas::Changes& changes) {
    window.Present(changes);
}

TControlCanvas::Writes WrittenPixels() {
    return TControlCanvas::Writes::EachPixel;
}

} // namespace platform::backend
