// SPDX-License-Identifier: MIT
// Periodic timers of the Qt event loop.
#include "platform/Backend.h"

#include <QObject>
#include <QTimerEvent>

#include <chrono>

namespace platform::backend {

// Receives the loop's timer events for one system timer.
class SystemTimer final : public QObject {
public:
    explicit SystemTimer(std::function<void()> tick) : tick_(std::move(tick)) {}
    ~SystemTimer() override {
        // 0 stands for no running timer: the field starts at it, and startTimer returns it on
        // failure.
        if (id_ != 0) {
            killTimer(id_);
        }
    }
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;

    bool Start(std::uint32_t milliseconds) {
        // Qt's default coarse timer may be off by 5% of the interval, 50 ms in 1000; the precise
        // one aims at the millisecond.
        id_ = startTimer(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer);
        return id_ != 0;
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() == id_) {
            tick_();
        }
    }

private:
    std::function<void()> tick_;
    int id_ = 0;
};

// Deleting the timer runs its destructor, which kills the Qt timer, so dropping the handle ends
// the ticks.
void TimerStop::operator()(SystemTimer* timer) const { std::default_delete<SystemTimer>{}(timer); }

TimerHandle StartTimer(std::uint32_t milliseconds, std::function<void()> tick) {
    auto timer = std::make_unique<SystemTimer>(std::move(tick));
    if (!timer->Start(milliseconds)) {
        // The unique_ptr still owns the object here and frees it; release hands it over only once
        // the timer runs.
        return nullptr;
    }
    return TimerHandle(timer.release());
}

} // namespace platform::backend
