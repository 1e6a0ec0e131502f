// SPDX-License-Identifier: MIT
#include "CheckingRun.h"

#include "EventLoop.h"
#include "Host.h"
#include "platform/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform::web {
namespace {

// Work between two returns of the thread to the browser: short enough for it to show
// frames and answer scripts at once, long enough that the returns cost little.
constexpr auto SliceLength = std::chrono::milliseconds(8);

} // namespace

CheckingRun* CheckingRun::Requested() {
    static const std::unique_ptr<CheckingRun> run = []() -> std::unique_ptr<CheckingRun> {
        const std::unique_ptr<char, decltype(&std::free)> fragment(tavro_host_fragment(),
                                                                   &std::free);
        const CheckingRequest request = ReadCheckingFragment(fragment.get());
        if (!request.note.empty()) {
            std::fprintf(stderr, "tavro: %s\n", request.note.c_str());
        }
        if (!request.seed) {
            return nullptr;
        }
        return std::make_unique<CheckingRun>(*request.seed, request.ticks);
    }();
    return run.get();
}

CheckingRun::CheckingRun(std::uint32_t seed, std::uint64_t ticks)
    : seed_(seed), ticksLeft_(ticks),
      target_(AddTarget([this](const HostEvent&) { StartSlice(); })) {}

CheckingRun::~CheckingRun() {
    RemoveTarget(target_);
}

void CheckingRun::Activate(std::int32_t window) {
    backend::PostToMainThread([this, window] {
        Deliver({window, HostEventKind::Activated, 0});
        StartSlice();
    });
}

void CheckingRun::AddTimer(std::int32_t timer) {
    timers_.push_back(timer);
}

void CheckingRun::RemoveTimer(std::int32_t timer) {
    std::erase(timers_, timer);
}

void CheckingRun::StartSlice() {
    sliceEnd_ = std::chrono::steady_clock::now() + SliceLength;
    backend::PostToMainThread([this] { RunStep(); });
}

// One step a task, so that what a tick posts is handled before the next tick, as between
// ticks of a clock.
void CheckingRun::RunStep() {
    if (ticksLeft_ == 0) {
        return;
    }
    --ticksLeft_;
    for (const std::int32_t timer : std::vector(timers_)) { // a tick may stop a timer
        Deliver({timer, HostEventKind::Tick, 0});
    }
    if (ticksLeft_ == 0) {
        return;
    }
    if (std::chrono::steady_clock::now() < sliceEnd_) {
        backend::PostToMainThread([this] { RunStep(); });
    } else {
        tavro_host_resume_soon(target_);
    }
}

} // namespace platform::web
