// SPDX-License-Identifier: MIT
#pragma once

#include "Backend.h"
#include "TComponent.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A system timer delivering OnTimer every Interval milliseconds through the message loop.
// A tick that falls due while the loop is busy comes once, late; missed ticks are not made up.
class TTimer : public TComponent {
public:
    explicit TTimer(std::string name);
    ~TTimer() override;

    void ReadProperty(const Property& property, const HandlerResolver& resolve) override;

    void SetInterval(std::uint32_t milliseconds);
    [[nodiscard]] std::uint32_t Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);
    [[nodiscard]] const TNotifyEvent& OnTimer() const { return onTimer_; }
    [[nodiscard]] bool Running() const;

    // Raises OnTimer as a tick would; the loop calls it.
    void Tick();

private:
    // Asks the system for the timer again after any change; raises EOutOfResources when refused.
    void UpdateTimer();

    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    backend::TimerHandle system_;
};

// Whether the system has a timer left; a test may say no. Empty: ask the system.
using TimerGate = std::function<bool()>;
void SetTimerGate(TimerGate gate);

} // namespace platform
