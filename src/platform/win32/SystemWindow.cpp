// SPDX-License-Identifier: MIT
#include "SystemWindow.h"

#include "Win32.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace platform::backend {
namespace {

// Window messages arrive at a static procedure, which finds the object through the window's user
// data and passes them to a member that turns them into calls on the form's events. Calls from the
// form go the other way, and some, such as a new place or a bar that appears, send messages back
// in before they return. The last told client size and scroll offset are therefore stored before
// the form hears of them, which stops repeats. Pixels reach the screen through Present, not
// through the paint message itself.
constexpr DWORD FrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
constexpr int LineStep = 8; // pixels a scroll bar's arrow moves the content

Rect ToRect(const RECT& r) {
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom)};
}

int Width(const RECT& r) {
    return static_cast<int>(r.right - r.left);
}
int Height(const RECT& r) {
    return static_cast<int>(r.bottom - r.top);
}

} // namespace

SystemWindow::SystemWindow(WindowEvents& events, const TControlCanvas& canvas)
    : events_(events), painter_(canvas) {
    // Made without WS_VISIBLE and with no size, so nothing shows until Show.
    handle_ = CreateWindowExW(0, win32::FormClass, L"", FrameStyle | WS_SYSMENU, 0, 0, 0, 0,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr) {
        throw std::runtime_error("Impossible de cr\u00e9er la fen\u00eatre");
    }
    // Only now the window's messages reach the form: it is still being made around it.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Messages sent during CreateWindowExW went to the procedure registered with the class; from
    // here they come to Procedure.
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    win32::GiveApplicationIcons(handle_);
}

SystemWindow::~SystemWindow() {
    // DestroyWindow still sends messages. With the pointer cleared they take the default path, and
    // no event comes from an object being destroyed.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

LRESULT CALLBACK SystemWindow::Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<SystemWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    bool handled = false;
    if (window != nullptr) {
        win32::Guarded([&] { handled = window->Handle(message, wParam, lParam); });
    }
    // An error caught by Guarded leaves handled false, so the message then gets the default
    // treatment.
    return handled ? 0 : DefWindowProcW(handle, message, wParam, lParam);
}

// True ends the message with the answer 0. False lets DefWindowProcW act as well, as for
// WM_ACTIVATE, where it sets the keyboard focus.
bool SystemWindow::Handle(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_CLOSE:
        events_.CloseRequested(); // the window stays up until the loop takes the quit message
        return true;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            UpdateVisibility(); // a window being shown is activated before it is told it moved
            events_.Activated();
        }
        return false;
    case WM_ERASEBKGND:
        return true; // every pixel comes from the canvas
    case WM_PAINT:
        Paint();
        return true;
    case WM_SIZE:
        Resized();
        return true;
    case WM_MOVE:
        UpdateVisibility();
        return true;
    case WM_HSCROLL:
        Scroll(SB_HORZ, wParam);
        return true;
    case WM_VSCROLL:
        Scroll(SB_VERT, wParam);
        return true;
    default:
        return false;
    }
}

void SystemWindow::Paint() {
    // The system lost these pixels: the form paints them afresh, and its Present shows them.
    PAINTSTRUCT paint;
    // BeginPaint marks the lost area as valid; without it the system would keep sending WM_PAINT.
    // The pair closes before Exposed because Present draws through a device context of its own.
    BeginPaint(handle_, &paint);
    const Rect lost = ToRect(paint.rcPaint);
    EndPaint(handle_, &paint);
    if (!lost.Empty()) {
        events_.Exposed(lost);
    }
}

void SystemWindow::Resized() {
    // A minimized window has no useful client size. Leaving toldSize_ alone means that coming back
    // at the old size sends no ClientResized.
    if (IsIconic(handle_)) {
        UpdateVisibility();
        return;
    }
    // Bars come first, since showing or hiding one changes the client size read next.
    UpdateScrollBars();
    const Size size = ClientSize();
    if (size.width != toldSize_.width || size.height != toldSize_.height) {
        toldSize_ = size;
        events_.ClientResized(size);
    }
    UpdateVisibility();
}

Size SystemWindow::ClientSize() const {
    RECT client{};
    GetClientRect(handle_, &client);
    return {Width(client), Height(client)};
}

// Grown from an empty rectangle, so left and top turn negative: borders of 8 and a top of 31 give
// {-8, -31, 8, 8}, which is 16 wide and 39 high. The scroll bar styles are masked out, so bars
// count as inner area.
RECT SystemWindow::Frame() const {
    RECT frame{0, 0, 0, 0};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE));
    AdjustWindowRectEx(&frame, style & ~(WS_HSCROLL | WS_VSCROLL), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE)));
    return frame;
}

void SystemWindow::UpdateVisibility() {
    if (!IsWindowVisible(handle_) || IsIconic(handle_)) {
        events_.VisibleAreaChanged({0, 0, 0, 0});
        return;
    }
    POINT corner{0, 0};
    ClientToScreen(handle_, &corner);
    const Point origin{static_cast<int>(corner.x), static_cast<int>(corner.y)};
    const Size size = ClientSize();
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The bounds are in client coordinates. A client area of 800 by 600 at (-100, 50) on a 1920 by
    // 1080 screen starting at 0 gives {100, 0, 800, 600}. With several monitors the bounds are
    // those of the rectangle around them all.
    events_.VisibleAreaChanged({std::max(0, left - origin.x), std::max(0, top - origin.y),
                                std::min(size.width, right - origin.x),
                                std::min(size.height, bottom - origin.y)});
}

void SystemWindow::SetBorderIcons(TBorderIcons icons) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE)) &
                  ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if (icons.biSystemMenu) {
        style |= WS_SYSMENU;
        style |= icons.biMinimize ? WS_MINIMIZEBOX : 0;
        style |= icons.biMaximize ? WS_MAXIMIZEBOX : 0;
    }
    SetWindowLongPtrW(handle_, GWL_STYLE, static_cast<LONG_PTR>(style));
    // The system caches the frame, so a changed style takes effect only with SWP_FRAMECHANGED.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Pairs the outer corner with the inner size, bars included; SetPlace adds the same frame back, so
// a place read here can be set again unchanged.
WindowPlace SystemWindow::Place() const {
    RECT outer{};
    GetWindowRect(handle_, &outer);
    const RECT frame = Frame();
    return {{static_cast<int>(outer.left), static_cast<int>(outer.top)},
            {Width(outer) - Width(frame), Height(outer) - Height(frame)}};
}

void SystemWindow::SetPlace(WindowPlace place) {
    const RECT frame = Frame();
    SetWindowPos(handle_, nullptr, place.topLeft.x, place.topLeft.y,
                 place.size.width + Width(frame), place.size.height + Height(frame),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SystemWindow::SetContentSize(Size size) {
    content_ = size;
    // New content alone sends no WM_SIZE, so the bars are worked out here; while minimized, that
    // waits for the restore.
    Resized();
}

void SystemWindow::UpdateScrollBars() {
    if (std::exchange(updatingBars_, true)) {
        return; // a bar shown or hidden here resizes the client area once more
    }
    // From the room with no bars at all, or bars shown once stay after the window grows back.
    const Size room = Place().size;
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    bool needH = content_.width > room.width;
    bool needV = content_.height > room.height;
    // One bar takes room from the other axis. With room 300 by 200, content 290 by 250 and bars of
    // 17, the vertical bar leaves 283 columns, so the horizontal one is needed too.
    needH = needH || (needV && content_.width > room.width - barWidth);
    needV = needV || (needH && content_.height > room.height - barHeight);
    const Size view{room.width - (needV ? barWidth : 0), room.height - (needH ? barHeight : 0)};
    for (const auto& [bar, extent, shown] : {std::tuple{SB_HORZ, content_.width, view.width},
                                             std::tuple{SB_VERT, content_.height, view.height}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        // The range includes its end: an extent of 500 runs from 0 to 499, and a page of 200 stops
        // the position at 300.
        info.nMax = std::max(extent - 1, 0);
        info.nPage = static_cast<UINT>(std::max(shown, 0)); // a page as large as the range hides it
        SetScrollInfo(handle_, bar, &info, TRUE);
    }
    // Cleared before the report, so that a SetContentSize called from Scrolled can set the bars
    // again.
    updatingBars_ = false;
    ReportScroll(); // the range may have shrunk under the position
}

void SystemWindow::Scroll(int bar, WPARAM request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(handle_, bar, &info);
    int position = info.nPos;
    switch (LOWORD(request)) {
    case SB_LINEUP:
        position -= LineStep;
        break;
    case SB_LINEDOWN:
        position += LineStep;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // Taken from SCROLLINFO because the message itself carries just 16 bits of position.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    info.fMask = SIF_POS;
    info.nPos = position;
    // No clamping is done above, because SetScrollInfo does it: an arrow up from 4 asks for -4 and
    // gets 0. ReportScroll then reads back the real position.
    SetScrollInfo(handle_, bar, &info, TRUE);
    ReportScroll();
}

void SystemWindow::ReportScroll() {
    const Point offset{GetScrollPos(handle_, SB_HORZ), GetScrollPos(handle_, SB_VERT)};
    if (offset.x != scroll_.x || offset.y != scroll_.y) {
        scroll_ = offset;
        events_.Scrolled(offset);
    }
}

void SystemWindow::Show() {
    ShowWindow(handle_, SW_SHOWNORMAL);
    SetForegroundWindow(handle_);
    UpdateVisibility();
}

void SystemWindow::Hide() {
    ShowWindow(handle_, SW_HIDE);
    // Hiding neither moves nor resizes the window, so no message would report the change.
    UpdateVisibility();
}

void SystemWindow::Present(const TControlCanvas::Changes& changes) {
    HDC client = GetDC(handle_);
    for (const Rect& area : changes.areas) {
        painter_.Paint(client, area);
    }
    if (!changes.pixels.empty()) {
        painter_.PaintWritten(client, changes.pixels);
    }
    ReleaseDC(handle_, client);
}

} // namespace platform::backend

namespace platform::win32 {

HWND WindowHandle(const backend::SystemWindow& window) {
    return window.Handle();
}

} // namespace platform::win32
