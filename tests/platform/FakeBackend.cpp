// SPDX-License-Identifier: MIT
#include "FakeBackend.h"

#include <algorithm>
#include <memory>

namespace platform::backend {

// Answers the platform's backend calls from one process-wide record, which tests read and change
// through State(). Windows and timers put raw pointers there when created and take them out when
// destroyed. Posted tasks wait until RunPosted drains them, and ticks come from Tick, so nothing
// happens on its own. Both raise loopLevel while they work, as an open message box does, and
// LoopRunning reads that count. After a quit, RunPosted runs nothing until RunLoop or Reset clears
// the flag.
class Session {};

class SystemTimer {
public:
    explicit SystemTimer(std::function<void()> tick) : tick_(std::move(tick)) {
        // Registers the member's own address, which Tick calls through, so the timer must never
        // move; the deleted copy operations see to that.
        fake::State().timers.push_back(&tick_);
    }
    ~SystemTimer() { std::erase(fake::State().timers, &tick_); }
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;

private:
    std::function<void()> tick_;
};

void SessionEnd::operator()(Session* session) const { std::default_delete<Session>{}(session); }
void TimerStop::operator()(SystemTimer* timer) const { std::default_delete<SystemTimer>{}(timer); }
void WindowDestroy::operator()(SystemWindow* window) const {
    // Unlisted before the delete, so State() never holds a pointer to a dead window.
    std::erase(fake::State().windows, window);
    std::default_delete<SystemWindow>{}(window);
}

SessionHandle OpenSession(const char*) {
    return SessionHandle(std::make_unique<Session>().release());
}

void RunLoop() {
    fake::State().quit = false;
    fake::RunPosted();
}

void QuitLoop() {
    fake::State().quit = true;
    // Tasks queued behind the quit are dropped, so a later RunLoop does not run them either.
    fake::State().posted.clear();
}

bool LoopRunning() { return fake::State().loopLevel > 0; }

void PostToMainThread(std::function<void()> task) {
    fake::State().posted.push_back(std::move(task));
}

void SetApplicationTitle(const std::string& title) { fake::State().title = title; }
void SetApplicationIcon(std::span<const std::uint8_t>) {}
Size ScreenSize() { return fake::State().screen; }

void ShowMessageBox(const std::string& caption, const std::string& text, SystemWindow* owner) {
    // Recorded before whileBoxOpen runs, so that callback already finds this box in the list.
    fake::State().boxes.push_back({caption, text, owner});
    ++fake::State().loopLevel; // the box's own loop
    if (fake::State().whileBoxOpen) {
        fake::State().whileBoxOpen();
    }
    --fake::State().loopLevel;
}

WindowHandle CreateSystemWindow(WindowEvents& events, const TControlCanvas& canvas) {
    auto window = std::make_unique<SystemWindow>(events, canvas);
    fake::State().windows.push_back(window.get());
    return WindowHandle(window.release());
}

void RealizeWindow(SystemWindow& window) { window.realized = true; }
void SetCaption(SystemWindow& window, const std::string& caption) { window.caption = caption; }
void SetBorderIcons(SystemWindow& window, TBorderIcons icons) { window.icons = icons; }
WindowPlace GetPlace(const SystemWindow& window) { return window.place; }
void SetPlace(SystemWindow& window, WindowPlace place) { window.place = place; }
void SetContentSize(SystemWindow& window, Size size) { window.content = size; }
void ShowWindow(SystemWindow& window) { window.shown = true; }
void HideWindow(SystemWindow& window) { window.shown = false; }

void Present(SystemWindow& window, const TControlCanvas::Changes& changes) {
    window.presented.push_back({{changes.pixels.begin(), changes.pixels.end()},
                                {changes.areas.begin(), changes.areas.end()}});
}

TimerHandle StartTimer(std::uint32_t, std::function<void()> tick) {
    // A null handle stands for the refusal. The interval is ignored: a tick comes with each Tick
    // call.
    if (fake::State().refuseTimers) {
        return nullptr;
    }
    return TimerHandle(std::make_unique<SystemTimer>(std::move(tick)).release());
}

} // namespace platform::backend

namespace fake {

System& State() {
    static System system;
    return system;
}

void Reset() {
    // The windows and timers lists are left alone, since their entries go when the owning handles
    // do.
    System& system = State();
    system.posted.clear();
    system.boxes.clear();
    system.whileBoxOpen = {};
    system.refuseTimers = false;
    system.quit = false;
    system.loopLevel = 0;
    system.screen = {1024, 768};
    system.title.clear();
}

void Tick() {
    ++State().loopLevel;
    const auto timers = State().timers; // a tick may start or stop timers
    for (auto* tick : timers) {
        // The copy can hold a timer that an earlier tick in this round destroyed. If A stops B,
        // B's pointer is dead and must not be called.
        if (std::find(State().timers.begin(), State().timers.end(), tick) != State().timers.end()) {
            (*tick)();
        }
    }
    --State().loopLevel;
}

void RunPosted() {
    ++State().loopLevel;
    while (!State().quit && !State().posted.empty()) {
        // Taken off the queue before the call: the task may call QuitLoop, whose clear() would
        // otherwise destroy it while it runs.
        auto task = std::move(State().posted.front());
        State().posted.pop_front();
        task();
    }
    --State().loopLevel;
}

} // namespace fake
