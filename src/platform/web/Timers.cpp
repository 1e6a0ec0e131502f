// SPDX-License-Identifier: MIT
// Timers ticking through the program's loop: on the page's clock, or in a checking run on the
// run's own ticks.
#include "Timers.h"

#include "CheckingRun.h"
#include "EventLoop.h"
#include "Host.h"
#include "platform/Backend.h"

#include <memory>
#include <optional>

namespace platform::web {
namespace {

// Makes each timer a target of the event loop, whose events count a step and then call the timer's
// function. The count is shared by all timers and stays absent until CountStepsFromNow sets it to
// zero, so earlier ticks run uncounted. A checking run drives the timers when one is requested,
// the page's host otherwise.
std::optional<std::uint64_t>& Steps() {
    static std::optional<std::uint64_t> steps; // none before the first activation
    return steps;
}

} // namespace

std::uint64_t StepsRun() {
    return Steps().value_or(0);
}

void CountStepsFromNow() {
    // Only the first call starts the count; a later activation must not set it back.
    if (!Steps()) {
        Steps() = 0;
    }
}

} // namespace platform::web

namespace platform::backend {

class SystemTimer {
public:
    SystemTimer(std::uint32_t milliseconds, std::function<void()> tick)
        : tick_(std::move(tick)), target_(web::AddTarget([this](const web::HostEvent&) {
              // Counted before the tick runs, so what the tick presents carries its own number: 1
              // for the first counted tick.
              if (auto& steps = web::Steps()) {
                  ++*steps;
              }
              tick_();
          })) {
        if (web::CheckingRun* run = web::CheckingRun::Requested()) {
            run->AddTimer(target_);
        } else {
            tavro_host_start_timer(target_, milliseconds);
        }
    }
    ~SystemTimer() {
        // The ticks are stopped where the constructor started them, and before the target they are
        // addressed to goes.
        if (web::CheckingRun* run = web::CheckingRun::Requested()) {
            run->RemoveTimer(target_);
        } else {
            tavro_host_stop_timer(target_);
        }
        web::RemoveTarget(target_);
    }
    // The target's callback holds this object's address, so it must not be copied.
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;

private:
    std::function<void()> tick_;
    std::int32_t target_;
};

void TimerStop::operator()(SystemTimer* timer) const {
    std::default_delete<SystemTimer>{}(timer);
}

TimerHandle StartTimer(std::uint32_t milliseconds, std::function<void()> tick) {
    return TimerHandle(std::make_unique<SystemTimer>(milliseconds, std::move(tick)).release());
}

} // namespace platform::backend
