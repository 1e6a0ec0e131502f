#include "TTimer.h"

#include "Exceptions.h"
#include "TApplication.h"

#include <QObject>
#include <QTimerEvent>

#include <chrono>

namespace platform {

// The Qt side of a timer: receives the loop's timer events.
class TimerObject : public QObject {
public:
    explicit TimerObject(TTimer& owner) : owner_(owner) {}
    ~TimerObject() override { Stop(); }
    TimerObject(const TimerObject&) = delete;
    TimerObject& operator=(const TimerObject&) = delete;

    int StartSystemTimer(std::uint32_t milliseconds) {
        return startTimer(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer);
    }
    void Start(int id) { id_ = id; }
    void Stop() {
        if (id_ != 0) {
            killTimer(id_);
            id_ = 0;
        }
    }
    [[nodiscard]] bool Running() const { return id_ != 0; }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() == id_) {
            owner_.Tick();
        }
    }

private:
    TTimer& owner_;
    int id_ = 0;
};

namespace {

TimerGate& Gate() {
    static TimerGate gate;
    return gate;
}

} // namespace

void SetTimerGate(TimerGate gate) { Gate() = std::move(gate); }

TTimer::TTimer(std::string name)
    : TComponent(std::move(name)), system_(std::make_unique<TimerObject>(*this)) {}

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

bool TTimer::Running() const { return system_->Running(); }

void TTimer::Tick() {
    if (Application == nullptr || Application->Terminated() || !onTimer_) {
        return; // the quit has been taken: nothing more runs
    }
    Application->PaintPendingRegions(); // paints go before ticks
    Application->CallHandler([this] { onTimer_(this); });
}

void TTimer::UpdateTimer() {
    system_->Stop();
    if (!enabled_ || interval_ == 0 || !onTimer_) {
        return;
    }
    const bool available = !Gate() || Gate()();
    const int id = available ? system_->StartSystemTimer(interval_) : 0;
    if (id == 0) {
        throw EOutOfResources("Pas assez de timers disponibles");
    }
    system_->Start(id);
}

} // namespace platform
