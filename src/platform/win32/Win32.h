// SPDX-License-Identifier: MIT
#pragma once

// What the backend's files share: the session's hidden windows, its events, and the guard
// every window procedure runs the program's code under.
#include "platform/Backend.h"

#include <stdexcept>
#include <windows.h>

namespace platform::win32 {

// The window class of the forms, registered while a session is open.
inline constexpr const wchar_t* FormClass = L"TavroForm";

// The session's events; null when no session is open.
backend::SessionEvents* Events();

// Runs body. An error escaping it goes to the session's events: none may unwind through the
// system's own frames, which called the window procedure.
template <class Body> void Guarded(Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& error) {
        if (backend::SessionEvents* events = Events()) {
            events->ErrorEscaped(error);
        }
    } catch (...) {
        if (backend::SessionEvents* events = Events()) {
            events->ErrorEscaped(std::runtime_error("Erreur inconnue"));
        }
    }
}

// Counts an event loop, the program's or a box's, as running while it lives.
class LoopLevel {
public:
    LoopLevel();
    ~LoopLevel();
    LoopLevel(const LoopLevel&) = delete;
    LoopLevel& operator=(const LoopLevel&) = delete;
};

// The hidden window that stands for the application: it carries its title and icon.
HWND ApplicationWindow();

// The icons of the windows without their own, large and small: the application's once set,
// else the program's own, from its resources. Kept for the program's life.
HICON ApplicationIcon(bool large);
// Gives window those icons, as its own.
void GiveApplicationIcons(HWND window);

// The system's window of a form.
HWND WindowHandle(const backend::SystemWindow& window);

} // namespace platform::win32
