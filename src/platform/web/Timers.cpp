// SPDX-License-Identifier: MIT
// Timers on the page's clock, ticking through the program's loop.
#include "EventLoop.h"
#include "Host.h"
#include "platform/Backend.h"

#include <memory>

namespace platform::backend {

class SystemTimer {
public:
    SystemTimer(std::uint32_t milliseconds, std::function<void()> tick)
        : tick_(std::move(tick)), target_(web::AddTarget([this](const web::HostEvent&) {
              web::TickDelivered();
              tick_();
          })) {
        tavro_host_start_timer(target_, milliseconds);
    }
    ~SystemTimer() {
        tavro_host_stop_timer(target_);
        web::RemoveTarget(target_);
    }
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
