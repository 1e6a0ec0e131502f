// SPDX-License-Identifier: MIT
// Timers ticking through the program's loop: on the page's clock, or when the program drives
// the page itself, when its driver says.
#include "EventLoop.h"
#include "Host.h"
#include "PageHooks.h"
#include "platform/Backend.h"

#include <memory>

namespace platform::backend {

class SystemTimer {
public:
    SystemTimer(std::uint32_t milliseconds, std::function<void()> tick)
        : tick_(std::move(tick)),
          target_(web::AddTarget([this](const web::HostEvent&) { tick_(); })),
          driver_(web::CurrentPageDriver()) {
        if (driver_ != nullptr) {
            driver_->TimerStarted(target_, milliseconds);
        } else {
            tavro_host_start_timer(target_, milliseconds);
        }
    }
    ~SystemTimer() {
        if (driver_ != nullptr) {
            driver_->TimerStopped(target_);
        } else {
            tavro_host_stop_timer(target_);
        }
        web::RemoveTarget(target_);
    }
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;

private:
    std::function<void()> tick_;
    std::int32_t target_;
    web::PageDriver* driver_; // who was told of the timer, and is told of its end
};

void TimerStop::operator()(SystemTimer* timer) const {
    std::default_delete<SystemTimer>{}(timer);
}

TimerHandle StartTimer(std::uint32_t milliseconds, std::function<void()> tick) {
    return TimerHandle(std::make_unique<SystemTimer>(milliseconds, std::move(tick)).release());
}

} // namespace platform::backend
