// SPDX-License-Identifier: MIT
#include "EventLoop.h"

#include "PageHooks.h"
#include "platform/Backend.h"

#include <deque>
#include <map>
#include <utility>

namespace platform::web {
namespace {

struct LoopState {
    std::map<std::int32_t, EventTarget> targets;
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

void HandleOne() {
    LoopState& state = State();
    if (!state.tasks.empty()) {
        const auto task = std::move(state.tasks.front());
        state.tasks.pop_front();
        task();
        return;
    }
    HostEvent event{};
    tavro_host_next_event(&event);
    Deliver(event);
}

} // namespace

void Deliver(const HostEvent& event) {
    LoopState& state = State();
    const auto target = state.targets.find(event.target);
    if (target != state.targets.end()) {
        // A copy: the target may remove itself while it runs.
        const EventTarget handler = target->second;
        if (state.observer) {
            state.observer(event);
        }
        handler(event);
    }
}

std::int32_t AddTarget(EventTarget target) {
    LoopState& state = State();
    const std::int32_t id = state.nextTarget++;
    state.targets.emplace(id, std::move(target));
    return id;
}

void RemoveTarget(std::int32_t id) {
    State().targets.erase(id);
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

void RunLoop() {
    web::RunEventsUntil([] { return false; });
}

void QuitLoop() {
    web::State().quit = true;
    web::State().tasks.clear(); // what is still queued is never handled
}

bool LoopRunning() {
    return web::State().depth > 0;
}

void PostToMainThread(std::function<void()> task) {
    web::State().tasks.push_back(std::move(task));
}

} // namespace platform::backend
