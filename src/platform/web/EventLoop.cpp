// SPDX-License-Identifier: MIT
#include "EventLoop.h"

#include "PageHooks.h"
#include "platform/Backend.h"

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform::web {
namespace {

struct LoopState {
    // Each on the heap, where it stays while it runs even if it is removed meanwhile.
    std::map<std::int32_t, std::unique_ptr<EventTarget>> targets;
    // Targets removed while events are being handed out, kept until none is: the one running
    // may be among them.
    std::vector<std::unique_ptr<EventTarget>> removed;
    int delivering = 0; // events being handed out, one within the other in a box's loop
    std::int32_t nextTarget = 1;
    std::deque<std::function<void()>> tasks;
    EventTarget observer;
    int depth = 0; // loops running: RunLoop's and the boxes' within it
    bool quit = false;
};

LoopState& State() {
    static LoopState state;
    return state;
}

// Runs the oldest posted task; false when none waits.
bool HandleTask() {
    LoopState& state = State();
    if (state.tasks.empty()) {
        return false;
    }
    const auto task = std::move(state.tasks.front());
    state.tasks.pop_front();
    task();
    return true;
}

void HandleTasks() {
    while (!State().quit && HandleTask()) {
    }
}

void HandleOne() {
    if (HandleTask()) {
        return;
    }
    HostEvent event{};
    tavro_host_next_event(&event);
    Deliver(event);
}

} // namespace

// Neither a copy of the handler nor a guard: with nothing to clean up after them, the calls
// stay plain calls and not calls through the page's exception trampolines, on every tick.
// Handlers raise nothing (the application catches what theirs do).
void Deliver(const HostEvent& event) {
    LoopState& state = State();
    const auto target = state.targets.find(event.target);
    if (target == state.targets.end()) {
        return;
    }
    EventTarget& handler = *target->second;
    ++state.delivering;
    if (state.observer) {
        state.observer(event);
    }
    handler(event);
    if (--state.delivering == 0) {
        state.removed.clear();
    }
}

std::int32_t AddTarget(EventTarget target) {
    LoopState& state = State();
    const std::int32_t id = state.nextTarget++;
    state.targets.emplace(id, std::make_unique<EventTarget>(std::move(target)));
    return id;
}

void RemoveTarget(std::int32_t id) {
    LoopState& state = State();
    const auto target = state.targets.find(id);
    if (target == state.targets.end()) {
        return;
    }
    if (state.delivering > 0) {
        state.removed.push_back(std::move(target->second));
    }
    state.targets.erase(target);
}

void ObserveEvents(EventTarget observer) {
    State().observer = std::move(observer);
}

bool TasksWaiting() {
    return !State().tasks.empty();
}

void RunEventsUntil(const std::function<bool()>& done) {
    LoopState& state = State();
    ++state.depth;
    while (!state.quit && !done()) {
        HandleOne();
    }
    --state.depth;
}

} // namespace platform::web

namespace platform::backend {

// The outermost loop waits suspended once, not for every event: the page hands it each event
// by a direct call (tavro_host_deliver), so that a tick costs no suspension and resumption of
// the whole stack. Only a loop nested in a handler, a box's, waits suspended for its events.
void RunLoop() {
    web::LoopState& state = web::State();
    ++state.depth;
    web::HandleTasks();
    if (!state.quit) {
        tavro_host_wait_for_quit();
    }
    --state.depth;
}

void QuitLoop() {
    web::State().quit = true;
    web::State().tasks.clear(); // what is still queued is never handled
    tavro_host_loop_quit();
}

bool LoopRunning() {
    return web::State().depth > 0;
}

void PostToMainThread(std::function<void()> task) {
    web::State().tasks.push_back(std::move(task));
}

} // namespace platform::backend

void tavro_host_deliver(std::int32_t target, std::int32_t kind, std::int32_t value) {
    if (platform::web::State().quit) {
        return;
    }
    platform::web::Deliver({target, static_cast<platform::web::HostEventKind>(kind), value});
    platform::web::HandleTasks();
}
