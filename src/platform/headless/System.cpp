// SPDX-License-Identifier: MIT
// The session, its loop on the caller's clock, timers and boxes, all in memory.
#include "Headless.h"
#include "platform/Process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace platform::backend {

// Runs timers and posted tasks on a clock that is just a number in State(). The process-wide Loop
// holds the running timers and the task queue; Advance steps the clock from one due tick to the
// next and empties the queue in between, and RunLoop leaves that to whileRunning or calls Advance
// as real time passes. Once QuitLoop sets the quit flag, tasks and ticks stop until RunLoop or
// Reset clears it. Timers are handled without the lock, so they belong to the loop's thread.
class Session {};

class SystemTimer {
public:
    // An interval of 0 becomes 1, since a timer that never moved its due time would keep Advance
    // looping for ever.
    SystemTimer(std::uint64_t due, std::uint32_t interval, std::function<void()> tick)
        : due_(due), interval_(std::max<std::uint32_t>(interval, 1)), tick_(std::move(tick)) {}

    [[nodiscard]] std::uint64_t Due() const { return due_; }
    void Tick() {
        // Moved on before the callback, which may run a loop of its own and would otherwise find
        // this tick still due. Adding to the due time, not to the clock, keeps the ticks evenly
        // spaced.
        due_ += interval_;
        tick_();
    }

private:
    std::uint64_t due_;
    std::uint32_t interval_;
    std::function<void()> tick_;
};

} // namespace platform::backend

namespace platform::headless {
namespace {

using backend::SystemTimer;

// What the caller does not see.
struct Loop {
    backend::SessionEvents* events = nullptr; // while a session is open
    std::vector<SystemTimer*> timers;         // running, in the order they started
    std::mutex postedLock;                    // tasks may come from any thread
    std::condition_variable postedOrQuit;
    std::deque<std::function<void()>> posted;
    std::atomic<std::size_t> postedCount{0}; // looked at without the lock, before every tick
    bool quit = false;
    int level = 0;
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

// Counts an event loop as running while it lives.
class Running {
public:
    Running() { ++TheLoop().level; }
    ~Running() { --TheLoop().level; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

bool TakePosted(std::function<void()>& task) {
    Loop& loop = TheLoop();
    if (loop.postedCount.load(std::memory_order_acquire) == 0) {
        return false; // one posted meanwhile is taken at the next look
    }
    const std::lock_guard lock(loop.postedLock);
    if (loop.quit || loop.posted.empty()) {
        return false;
    }
    task = std::move(loop.posted.front());
    loop.posted.pop_front();
    loop.postedCount.store(loop.posted.size(), std::memory_order_release);
    return true;
}

// The timer due first by `until`, the first started among those due together.
SystemTimer* NextDue(std::uint64_t until) {
    SystemTimer* next = nullptr;
    for (SystemTimer* timer : TheLoop().timers) {
        if (timer->Due() <= until && (next == nullptr || timer->Due() < next->Due())) {
            next = timer;
        }
    }
    return next;
}

} // namespace

System& State() {
    static System system;
    return system;
}

void Reset() {
    System& system = State();
    const auto windows = std::move(system.windows);
    system = System{};
    system.windows = windows;
    Loop& loop = TheLoop();
    const std::lock_guard lock(loop.postedLock);
    loop.posted.clear();
    loop.postedCount = 0;
    loop.quit = false;
}

void RunPosted() {
    const Running running;
    std::function<void()> task;
    while (TakePosted(task)) {
        task();
    }
}

void Advance(std::uint64_t milliseconds) {
    const Running running;
    const std::uint64_t until = State().now + milliseconds;
    for (;;) {
        RunPosted();
        SystemTimer* due = TheLoop().quit ? nullptr : NextDue(until);
        if (due == nullptr) {
            break;
        }
        // With one 30 ms timer started at 0, Advance(100) ticks with the clock at 30, 60 and 90,
        // then leaves it at 100.
        State().now = due->Due();
        due->Tick();
    }
    State().now = std::max(State().now, until); // a box's loop inside a tick may have gone on
}

std::size_t RunningTimers() {
    return TheLoop().timers.size();
}

void Activate(backend::SystemWindow& window) {
    // Makes LoopRunning() true for the handler, even outside RunLoop.
    const Running running;
    window.events.Activated();
}

void Close(backend::SystemWindow& window) {
    const Running running;
    window.events.CloseRequested();
}

void RequestQuit() {
    if (backend::SessionEvents* events = TheLoop().events) {
        const Running running;
        events->QuitRequested();
    }
}

} // namespace platform::headless

namespace platform::backend {

using headless::State;
using headless::TheLoop;

void SessionEnd::operator()(Session* session) const {
    TheLoop().events = nullptr;
    std::default_delete<Session>{}(session);
}

// The session's events are kept by address and must outlive the session.
SessionHandle OpenSession(const char* /*program*/, SessionEvents& events) {
    TheLoop().events = &events;
    return SessionHandle(std::make_unique<Session>().release());
}

namespace {

// The loop with no caller to drive it: the clock follows the wall clock, and the loop sleeps
// until the next tick falls due or a task is posted.
void RunOnTheWallClock() {
    using Clock = std::chrono::steady_clock;
    auto& loop = TheLoop();
    // The wall time at which the clock would have read 0: with now at 5000 it lies five seconds
    // back, so elapsed() starts from 5000.
    const Clock::time_point zero = Clock::now() - std::chrono::milliseconds(State().now);
    const auto elapsed = [zero] {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - zero).count());
    };
    while (!loop.quit) {
        std::uint64_t due = State().now + 1000; // looks again now and then
        for (const SystemTimer* timer : loop.timers) {
            due = std::min(due, timer->Due());
        }
        {
            std::unique_lock lock(loop.postedLock);
            loop.postedOrQuit.wait_until(lock, zero + std::chrono::milliseconds(due),
                                         [&loop] { return loop.quit || !loop.posted.empty(); });
        }
        // A late wake-up is caught up tick by tick. Should a tick have moved the clock past the
        // wall time, max gives Advance(0) instead of an unsigned wrap-around.
        headless::Advance(std::max(elapsed(), State().now) - State().now);
    }
}

} // namespace

void RunLoop() {
    // Forgets an earlier QuitLoop; tasks already waiting run first and may quit before
    // whileRunning is called.
    TheLoop().quit = false;
    const headless::Running running;
    headless::RunPosted();
    if (TheLoop().quit) {
        return;
    }
    if (State().whileRunning) {
        State().whileRunning();
    } else {
        RunOnTheWallClock();
    }
}

void QuitLoop() {
    auto& loop = TheLoop();
    const std::lock_guard lock(loop.postedLock);
    loop.quit = true;
    loop.posted.clear();
    loop.postedCount = 0;
    loop.postedOrQuit.notify_one();
}

bool LoopRunning() {
    return TheLoop().level > 0;
}

void PostToMainThread(std::function<void()> task) {
    auto& loop = TheLoop();
    const std::lock_guard lock(loop.postedLock);
    loop.posted.push_back(std::move(task));
    loop.postedCount.store(loop.posted.size(), std::memory_order_release);
    loop.postedOrQuit.notify_one();
}

std::string ProgramFileName() {
    return process::ProgramFileName();
}

std::uintptr_t CodeOffset(const void* address) {
    return process::CodeOffset(address);
}

void SetApplicationTitle(const std::string& title) {
    State().title = title;
}

void SetApplicationIcon(std::span<const std::uint8_t> icoData) {
    State().icon.assign(icoData.begin(), icoData.end());
}

Size ScreenSize() {
    return State().screen;
}

void ShowMessageBox(const std::string& caption, const std::string& text, SystemWindow* owner) {
    State().boxes.push_back({caption, text, owner});
    if (const auto whileOpen = State().whileBoxOpen) { // a copy: it may change the state
        whileOpen(State().boxes.back());
    }
}

void TimerStop::operator()(SystemTimer* timer) const {
    // Off the list first, so that NextDue never meets a freed timer.
    std::erase(TheLoop().timers, timer);
    std::default_delete<SystemTimer>{}(timer);
}

TimerHandle StartTimer(std::uint32_t milliseconds, std::function<void()> tick) {
    if (State().refuseTimers) {
        return nullptr;
    }
    auto timer =
        std::make_unique<SystemTimer>(State().now + milliseconds, milliseconds, std::move(tick));
    // The list only borrows the timer; the returned handle owns it.
    TheLoop().timers.push_back(timer.get());
    return TimerHandle(timer.release());
}

} // namespace platform::backend
