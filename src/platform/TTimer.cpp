// SPDX-License-Identifier: MIT
#include "TTimer.h"

#include "Exceptions.h"
#include "TApplication.h"

namespace platform {
namespace {

// Keeps a system timer in step with the interval, the enabled flag and the handler. Each setter
// stores its value and calls UpdateTimer, which starts a timer only when all three allow it. Since
// the defaults are 1000 and enabled, setting a handler alone is enough to start. Ticks pass
// through Tick, which hands the handler to the application.
TimerGate& Gate() {
    static TimerGate gate;
    return gate;
}

} // namespace

void SetTimerGate(TimerGate gate) { Gate() = std::move(gate); }

TTimer::TTimer(std::string name) : TComponent(std::move(name)) {}

TTimer::~TTimer() = default;

void TTimer::ReadProperty(const Property& property, const HandlerResolver& resolve) {
    if (property.name == "Interval") {
        SetInterval(static_cast<std::uint32_t>(IntegerValue(property)));
    } else if (property.name == "Enabled") {
        SetEnabled(BooleanValue(property));
    } else if (property.name == "OnTimer") {
        SetOnTimer(EventValue(property, resolve));
    } else {
        TComponent::ReadProperty(property, resolve);
    }
}

void TTimer::SetInterval(std::uint32_t milliseconds) {
    interval_ = milliseconds;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    UpdateTimer();
}

bool TTimer::Running() const { return system_ != nullptr; }

void TTimer::Tick() {
    if (Application == nullptr || Application->Terminated() || !onTimer_) {
        return; // the quit has been taken: nothing more runs
    }
    Application->CallHandler([this] { onTimer_(this); });
}

void TTimer::UpdateTimer() {
    // Dropped first, so a refused start leaves Running() false instead of the old timer ticking.
    system_.reset();
    if (!enabled_ || interval_ == 0 || !onTimer_) {
        return;
    }
    // A gate that says no leaves system_ null and so raises the same error as a refusal by the
    // system.
    if (!Gate() || Gate()()) {
        system_ = backend::StartTimer(interval_, [this] { Tick(); });
    }
    if (!system_) {
        throw EOutOfResources("Pas assez de timers disponibles");
    }
}

} // namespace platform
