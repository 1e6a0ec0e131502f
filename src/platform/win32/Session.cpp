// SPDX-License-Identifier: MIT
// The session and its message loop: posted tasks and timers arrive at a hidden message-only
// window of the program's thread, in the order the system's queue gives (timers after paints).
#include "Win32.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform::backend {

// Runs the program's message loop on one thread and lets other threads hand it work. A task goes
// into a locked queue and a message to the hidden window announces it; MessageProcedure then takes
// one task for each such message. Ticks reach the same procedure as WM_TIMER and are looked up by
// id among the running timers. All of this shares the one Loop, which OpenSession fills in before
// tasks are accepted and SessionEnd takes down again.
class SystemTimer {
public:
    explicit SystemTimer(std::function<void()> body) : tick(std::move(body)) {}
    UINT_PTR id = 0;
    std::function<void()> tick;
};

// Holds nothing itself: the state is in Loop, and giving up the handle runs SessionEnd.
class Session {};

} // namespace platform::backend

namespace platform::win32 {
namespace {

constexpr UINT PostedTask = WM_APP + 1;
constexpr const wchar_t* MessageClass = L"TavroMessages";

// The lock covers the task queue and the window tasks are posted to. The events, level and timers
// are used without it, so they belong to the loop's thread.
struct Loop {
    backend::SessionEvents* events = nullptr;
    HWND messages = nullptr; // taken under the lock: tasks are posted from any thread
    HWND application = nullptr;
    std::mutex lock;
    std::deque<std::function<void()>> posted;
    bool quit = false;
    int level = 0;
    // Does not own the timers: their handles do, and TimerStop takes each out before deleting it.
    std::unordered_map<UINT_PTR, backend::SystemTimer*> timers;
    // Only counts up, so a late tick of a stopped timer cannot be taken for a newer timer's.
    UINT_PTR lastTimerId = 0;
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

// Moves the task out under the lock but leaves running it to the caller, since a task that posts
// another would otherwise lock the same mutex twice.
bool TakePosted(std::function<void()>& task) {
    Loop& loop = TheLoop();
    const std::lock_guard guard(loop.lock);
    if (loop.quit || loop.posted.empty()) {
        return false;
    }
    task = std::move(loop.posted.front());
    loop.posted.pop_front();
    return true;
}

LRESULT CALLBACK MessageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Loop& loop = TheLoop();
    switch (message) {
    case PostedTask: {
        std::function<void()> task;
        // A message can outlive its task, as QuitLoop clears the queue but not the messages
        // already sent.
        if (TakePosted(task)) {
            Guarded(task);
        }
        return 0;
    }
    case WM_ENDSESSION:
        // The user's session ends: the program is asked to end as from its window.
        if (wParam != FALSE && loop.events != nullptr) {
            Guarded([&loop] { loop.events->QuitRequested(); });
        }
        return 0;
    case WM_TIMER: {
        // A tick already queued when its timer stopped finds no timer.
        const auto found = loop.timers.find(wParam);
        if (found != loop.timers.end() && !loop.quit) {
            Guarded(found->second->tick);
        }
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool RegisterClasses() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW messages{};
    messages.cbSize = sizeof messages;
    messages.lpfnWndProc = MessageProcedure;
    messages.hInstance = instance;
    messages.lpszClassName = MessageClass;
    WNDCLASSEXW forms{};
    forms.cbSize = sizeof forms;
    forms.style = CS_DBLCLKS;
    forms.lpfnWndProc = DefWindowProcW; // each form sets its own once created
    forms.hInstance = instance;
    forms.hIcon = ApplicationIcon(true);
    forms.hIconSm = ApplicationIcon(false);
    forms.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    forms.lpszClassName = FormClass;
    return RegisterClassExW(&messages) != 0 && RegisterClassExW(&forms) != 0;
}

void UnregisterClasses() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    UnregisterClassW(FormClass, instance);
    UnregisterClassW(MessageClass, instance);
}

} // namespace

backend::SessionEvents* Events() {
    return TheLoop().events;
}

HWND ApplicationWindow() {
    return TheLoop().application;
}

// Counts the loops now running, nested ones included; a message box holds a level too, so
// LoopRunning stays true while it is open.
LoopLevel::LoopLevel() {
    ++TheLoop().level;
}
LoopLevel::~LoopLevel() {
    --TheLoop().level;
}

} // namespace platform::win32

namespace platform::backend {

using win32::TheLoop;

void SessionEnd::operator()(Session* session) const {
    auto& loop = TheLoop();
    HWND messages = nullptr;
    {
        const std::lock_guard guard(loop.lock);
        // Once the window is taken away under the lock, PostToMainThread drops tasks instead of
        // posting to a destroyed window.
        std::swap(messages, loop.messages);
        loop.posted.clear();
    }
    DestroyWindow(messages);
    DestroyWindow(std::exchange(loop.application, nullptr));
    // Comes after both windows are destroyed, because a class with a window left cannot be
    // unregistered.
    win32::UnregisterClasses();
    loop.events = nullptr;
    std::default_delete<Session>{}(session);
}

SessionHandle OpenSession(const char* program, SessionEvents& events) {
    HWND messages = nullptr;
    if (win32::RegisterClasses()) {
        messages = CreateWindowExW(0, win32::MessageClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    if (messages == nullptr) {
        std::fprintf(stderr, "%s: le syst\u00e8me refuse les fen\u00eatres (erreur %lu)\n", program,
                     GetLastError());
        win32::UnregisterClasses();
        return nullptr;
    }
    auto& loop = TheLoop();
    loop.events = &events;
    // A top-level window, never shown: WM_ENDSESSION is not sent to message-only windows. It also
    // carries the application's title and icons.
    loop.application = CreateWindowExW(0, win32::MessageClass, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const std::lock_guard guard(loop.lock);
    loop.messages = messages;
    loop.quit = false;
    return SessionHandle(std::make_unique<Session>().release());
}

void RunLoop() {
    auto& loop = TheLoop();
    loop.quit = false;
    const win32::LoopLevel level;
    // GetMessageW gives 0 for the quit message and -1 for an error; the loop ends on either.
    MSG message;
    // After QuitLoop the queue is emptied unhandled up to the quit message, which the system
    // gives once no posted message is left.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!loop.quit) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void QuitLoop() {
    auto& loop = TheLoop();
    {
        const std::lock_guard guard(loop.lock);
        // Set together with the clearing, under one lock, so that TakePosted hands out nothing
        // more even if a task is posted afterwards.
        loop.quit = true;
        loop.posted.clear();
    }
    PostQuitMessage(0);
}

bool LoopRunning() {
    return TheLoop().level > 0;
}

void PostToMainThread(std::function<void()> task) {
    auto& loop = TheLoop();
    const std::lock_guard guard(loop.lock);
    if (loop.messages == nullptr) {
        return; // no loop left to deliver it: the program is ending
    }
    // The task is queued before its message is sent, and both under the lock, so the window cannot
    // be withdrawn in between.
    loop.posted.push_back(std::move(task));
    PostMessageW(loop.messages, win32::PostedTask, 0, 0);
}

void TimerStop::operator()(SystemTimer* timer) const {
    auto& loop = TheLoop();
    // KillTimer leaves a tick already in the queue there; erasing the id makes MessageProcedure
    // ignore it.
    KillTimer(loop.messages, timer->id);
    loop.timers.erase(timer->id);
    std::default_delete<SystemTimer>{}(timer);
}

TimerHandle StartTimer(std::uint32_t milliseconds, std::function<void()> tick) {
    auto& loop = TheLoop();
    auto timer = std::make_unique<SystemTimer>(std::move(tick));
    timer->id = ++loop.lastTimerId;
    // If the system refuses the timer, the caller gets a null handle and the table never hears of
    // it.
    if (SetTimer(loop.messages, timer->id, milliseconds, nullptr) == 0) {
        return nullptr;
    }
    // No tick can come before this entry, since WM_TIMER is handled only when this thread next
    // fetches messages.
    loop.timers.emplace(timer->id, timer.get());
    return TimerHandle(timer.release());
}

} // namespace platform::backend
