// SPDX-License-Identifier: MIT
#include "CheckingRun.h"

#include "platform/Backend.h"
#include "platform/web/Host.h"

namespace page {

using platform::web::AddTarget;
using platform::web::Deliver;
using platform::web::HostEventKind;

namespace {

// Work between two returns of the thread to the browser: about a frame, so that the page
// shows the steps rising and answers scripts at once; shorter slices cost the run more in
// returns than they give (bench/web/checking-run.mjs).
constexpr auto SliceLength = std::chrono::milliseconds(16);

} // namespace

CheckingRun::CheckingRun(std::uint64_t ticks)
    : ticksLeft_(ticks),
      target_(AddTarget([this](const platform::web::HostEvent&) { StartSlice(); })) {}

CheckingRun::~CheckingRun() {
    platform::web::RemoveTarget(target_);
}

void CheckingRun::WindowShown(std::int32_t window) {
    platform::backend::PostToMainThread([this, window] {
        Deliver({window, HostEventKind::Activated, 0});
        StartSlice();
    });
}

void CheckingRun::TimerStarted(std::int32_t timer, std::uint32_t /*milliseconds*/) {
    timers_.push_back(timer);
}

void CheckingRun::TimerStopped(std::int32_t timer) {
    std::erase(timers_, timer);
}

void CheckingRun::StartSlice() {
    sliceEnd_ = std::chrono::steady_clock::now() + SliceLength;
    platform::backend::PostToMainThread([this] { RunSteps(); });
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
        if (platform::web::TasksWaiting()) {
            platform::backend::PostToMainThread([this] { RunSteps(); });
            return;
        }
    }
}

} // namespace page
