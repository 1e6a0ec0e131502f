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

// Work between two returns of the thread to the browser: about a frame, so that the page
// shows the steps rising and answers scripts at once; shorter slices cost the run more in
// returns than they give (bench/web/checking-run.mjs).
constexpr auto SliceLength = std::chrono::milliseconds(16);

} // namespace

const CheckingRequest& FragmentRequest() {
    static const CheckingRequest request = [] {
        const std::unique_ptr<char, decltype(&std::free)> fragment(tavro_host_fragment(),
                                                                   &std::free);
        CheckingRequest read = ReadCheckingFragment(fragment.get());
        if (!read.note.empty()) {
            std::fprintf(stderr, "tavro: %s\n", read.note.c_str());
        }
        return read;
    }();
    return request;
}

CheckingRun* CheckingRun::Requested() {
    static const std::unique_ptr<CheckingRun> run = []() -> std::unique_ptr<CheckingRun> {
        const CheckingRequest& request = FragmentRequest();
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
    backend::PostToMainThread([this] { RunSteps(); });
}

// Steps one after the other until the slice is over; a step that posts a task has it handled
// before the next step, as between ticks of a clock.
void CheckingRun::RunSteps() {
    while (ticksLeft_ > 0) {
        if (watch_ && watched_ != stepsRun_) {
            watched_ = stepsRun_;
            if (!watch_(stepsRun_)) {
                tavro_host_resume_soon(target_);
                return;
            }
        }
        --ticksLeft_;
        ++stepsRun_;
        for (std::size_t i = 0; i < timers_.size(); ++i) { // a tick may stop a timer
            Deliver({timers_[i], HostEventKind::Tick, 0});
        }
        if (ticksLeft_ == 0) {
            return;
        }
        if (std::chrono::steady_clock::now() >= sliceEnd_) {
            tavro_host_resume_soon(target_);
            return;
        }
        if (TasksWaiting()) {
            backend::PostToMainThread([this] { RunSteps(); });
            return;
        }
    }
}

} // namespace platform::web
