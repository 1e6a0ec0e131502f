// SPDX-License-Identifier: MIT
#pragma once

// Everything the platform asks of the system it runs on. The core (application, forms,
// timers) calls only these functions, and a backend (one folder: qt/, web/, headless/)
// implements exactly them; a program links the core and one backend. All run on the
// program's thread, except PostToMainThread.
// The backend speaks to the program only through what it was handed: the session's events,
// each window's events, the ticks and the posted tasks. It never reaches a core object of its
// own accord, nor asks the core to paint or present: the core paints its canvas as events
// need it and hands the changes down with Present.

#include "BorderIcons.h"
#include "TControlCanvas.h"
#include "graphics/Geometry.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform::backend {

class Session;      // the program's connection to the window system
class SystemWindow; // one top-level window with a client area and scroll bars
class SystemTimer;  // one periodic timer of the event loop

struct SessionEnd {
    void operator()(Session* session) const; // disconnects; no window may be left
};
struct WindowDestroy {
    void operator()(SystemWindow* window) const; // the window disappears at once
};
struct TimerStop {
    void operator()(SystemTimer* timer) const; // no tick comes after it
};
using SessionHandle = std::unique_ptr<Session, SessionEnd>;
using WindowHandle = std::unique_ptr<SystemWindow, WindowDestroy>;
using TimerHandle = std::unique_ptr<SystemTimer, TimerStop>;

// What a system window tells its form, from inside the event loop.
class WindowEvents {
public:
    virtual void Activated() = 0;                      // the focus entered the window
    virtual void CloseRequested() = 0;                 // the user asked to close it
    virtual void ClientResized(Size size) = 0;         // new client size; its pixels are lost
    virtual void Exposed(Rect area) = 0;               // client pixels the screen lost
    virtual void Scrolled(Point offset) = 0;           // content point now at client (0, 0)
    virtual void VisibleAreaChanged(Rect visible) = 0; // client part on screen; empty if hidden

protected:
    ~WindowEvents() = default;
};

// What the session tells the program, from inside the event loop.
class SessionEvents {
public:
    virtual void QuitRequested() = 0; // the system asks the program to end
    virtual void ErrorEscaped(const std::exception& error) = 0; // raised inside a toolkit's event

protected:
    ~SessionEvents() = default;
};

// Where a window stands: its outer frame's top-left corner, counted from the primary display's
// top-left corner wherever that display stands, and the size inside its frame (client area and
// scroll bars together).
struct WindowPlace {
    Point topLeft;
    Size size;
};

// --- The session and its event loop
// Connects to the window system, reporting to events (which outlives the session); null,
// after telling stderr why, when there is none.
SessionHandle OpenSession(const char* program, SessionEvents& events);
// Handles events (ticks, paints, input, posted tasks) until QuitLoop; then returns.
void RunLoop();
// Makes RunLoop return once the current event is handled; events still queued are dropped.
void QuitLoop();
// Whether an event loop (RunLoop or a box's) is running on the program's thread now.
bool LoopRunning();
// Runs task later on the program's thread, between events; safe from any thread; dropped
// when no loop is left.
void PostToMainThread(std::function<void()> task);

// --- The application
// The program's file as the start-up failure box names it, without its folder.
std::string ProgramFileName();
// Where address lies in the program's code, counted from the start of its module.
std::uintptr_t CodeOffset(const void* address);
// Names the program wherever the system lists running programs and iconised windows.
void SetApplicationTitle(const std::string& title);
// The icon of every window without its own, from .ico file data; ignored if undecodable.
void SetApplicationIcon(std::span<const std::uint8_t> icoData);
// The primary display's size in pixels.
Size ScreenSize();
// A box with caption, text, a stop icon and one OK button, over owner (null: over no window),
// modal for the whole program; returns when it is closed. Cancels any mouse capture first;
// while it is open its own loop goes on delivering ticks and repaints. A box over no window
// (the start-up failure) is also told to whoever started the program, where there is one.
void ShowMessageBox(const std::string& caption, const std::string& text, SystemWindow* owner);

// --- Windows
// A hidden window whose client area shows canvas's pixels and whose events go to events;
// both outlive it.
WindowHandle CreateSystemWindow(WindowEvents& events, const TControlCanvas& canvas);
// Makes the window exist in the window system, still hidden.
void RealizeWindow(SystemWindow& window);
void SetCaption(SystemWindow& window, const std::string& caption);
// Offers the system menu, minimise and maximise buttons as icons says; a shown window stays shown.
void SetBorderIcons(SystemWindow& window, TBorderIcons icons);
[[nodiscard]] WindowPlace GetPlace(const SystemWindow& window); // as last set or moved by the user
void SetPlace(SystemWindow& window, WindowPlace place);
// The extent the controls reach; scroll bars appear while the client area is smaller.
void SetContentSize(SystemWindow& window, Size size);
// Shows the window in its normal state and gives it the focus.
void ShowWindow(SystemWindow& window);
void HideWindow(SystemWindow& window);
// Puts on the screen what changed on the window's canvas: single pixels and whole areas. Called
// by the core once each event has been handled; the backend may show areas a little later.
void Present(SystemWindow& window, const TControlCanvas::Changes& changes);
// How Present is to be told of the single pixels written: one by one; as the whole canvas, where
// showing it whole costs no more than showing a part; or not at all, on a system with no
// screen to put them on, where recording them would be work for nobody.
TControlCanvas::Writes WrittenPixels();

// --- Timers
// Calls tick every interval through the event loop; a tick due while the loop is busy comes
// once, late, and missed ones are not made up. Null when the system has no timer left.
TimerHandle StartTimer(std::uint32_t milliseconds, std::function<void()> tick);

} // namespace platform::backend
