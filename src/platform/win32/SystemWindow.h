// SPDX-License-Identifier: MIT
#pragma once

#include "ClientPainter.h"
#include "platform/Backend.h"

#include <windows.h>

namespace platform::backend {

// The system window of a form: a sizeable framed window whose client area shows the canvas,
// with the window's own scroll bars. It turns the system's messages into the form's events:
// activation, closing, lost pixels, new sizes, scrolling, what part of it the screen shows.
class SystemWindow {
public:
    SystemWindow(WindowEvents& events, const TControlCanvas& canvas);
    ~SystemWindow();
    SystemWindow(const SystemWindow&) = delete;
    SystemWindow& operator=(const SystemWindow&) = delete;

    [[nodiscard]] HWND Handle() const { return handle_; }
    void SetBorderIcons(TBorderIcons icons);
    [[nodiscard]] WindowPlace Place() const;
    void SetPlace(WindowPlace place);
    void SetContentSize(Size size);
    void Show();
    void Hide();
    void Present(const TControlCanvas::Changes& changes);

private:
    static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Resized();
    void Scroll(int bar, WPARAM request);
    void UpdateScrollBars();
    // Tells the form where the bars now stand, if that moved.
    void ReportScroll();
    void UpdateVisibility();
    [[nodiscard]] Size ClientSize() const;
    [[nodiscard]] RECT Frame() const; // how far the frame reaches out of the inner area

    WindowEvents& events_;
    win32::ClientPainter painter_;
    HWND handle_ = nullptr;
    Size content_{0, 0};
    Size toldSize_{-1, -1}; // the client size the form was last told
    Point scroll_{0, 0};
    bool updatingBars_ = false;
};

} // namespace platform::backend
