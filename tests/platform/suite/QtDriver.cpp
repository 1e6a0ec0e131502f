// SPDX-License-Identifier: MIT
// The suite's driver on the Qt backend, on the platform the environment names (offscreen, or
// an X server): real loops on the wall clock, the focus asked of the window system, boxes
// found on the screen and answered with their OK button.
#include "Driver.h"
#include "Unit1.h"
#include "platform/Backend.h"
#include "platform/TTimer.h"
#include "platform/qt/SystemWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace suite {
namespace {

// Handles events until done() holds or the time is up; whether done() holds.
bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

constexpr int Patience = 5000; // for what the window system does in its own time

class QtDriver final : public Driver {
public:
    [[nodiscard]] std::string ProgramName() const override { return "backend_suite_qt"; }
    void RefuseTimers() override {
        refuseTimers_ = true;
        platform::SetTimerGate([] { return false; });
    }
    ~QtDriver() override {
        if (refuseTimers_) {
            platform::SetTimerGate({});
        }
    }

    // The media layer is made once the session is open, before Form1: where the driver starts
    // watching for boxes, and posts play to run once the loop shows the window.
    int Run(const MediaSystemMaker& media, const std::function<void()>& play) override {
        Form1 = nullptr; // a past run's, destroyed
        return RunGreeting(ProgramName().c_str(), [this, &media, &play](music::MediaHost host) {
            WatchBoxes();
            platform::backend::PostToMainThread([this, &play] {
                if (Form1 == nullptr) {
                    return; // the start failed: this is its box's loop
                }
                PumpUntil([] { return Form1 != nullptr && Form1->Window().isVisible(); }, Patience);
                play();
                if (!closed_) {
                    Close();
                }
            });
            return media(std::move(host));
        });
    }

    void Activate() override {
        QWidget other;
        other.show();
        other.activateWindow();
        PumpUntil([&other] { return other.isActiveWindow(); }, Patience);
        Window().activateWindow();
        PumpUntil([] { return Window().isActiveWindow() && Snow.SnowActive; }, Patience);
        QApplication::processEvents();
    }
    void Close() override {
        closed_ = true;
        Window().close();
    }
    [[nodiscard]] bool WindowShown() const override { return Window().isVisible(); }
    void Wait(std::uint32_t milliseconds) override {
        PumpUntil([] { return false; }, static_cast<int>(milliseconds));
    }
    [[nodiscard]] bool ExactClock() const override { return false; }

    // What the screen holds: the X server's own pixels of the client area where there is one,
    // else what the window paints.
    [[nodiscard]] ScreenPixels Screen() override {
        QApplication::processEvents();
        QWidget& client = *Window().viewport();
        QImage shot;
        if (QGuiApplication::platformName() == "xcb") {
            const QPoint at = client.mapTo(&Window(), QPoint(0, 0));
            shot =
                client.screen()
                    ->grabWindow(Window().winId(), at.x(), at.y(), client.width(), client.height())
                    .toImage();
        } else {
            shot = client.grab().toImage();
        }
        ScreenPixels screen{shot.width(), shot.height(), {}};
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb rgb = shot.pixel(x, y);
                screen.pixels.push_back(static_cast<platform::TColor>(
                    qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16)));
            }
        }
        return screen;
    }

    [[nodiscard]] std::vector<SeenBox> Boxes() const override { return boxes_.Seen(); }
    void WhileBoxOpen(std::function<void(const SeenBox&)> whileOpen) override {
        boxes_.WhileOpen(std::move(whileOpen));
    }

private:
    static platform::backend::SystemWindow& Window() { return Form1->Window(); }

    // Each box is seen once, from inside its own loop; then the person reads it and presses OK.
    void WatchBoxes() {
        auto* watch = new QTimer(QCoreApplication::instance()); // the application owns it
        QObject::connect(watch, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->property("tavro-seen").toBool()) {
                return;
            }
            box->setProperty("tavro-seen", true);
            const SeenBox seen{box->windowTitle().toStdString(), box->text().toStdString(),
                               box->parentWidget() != nullptr};
            boxes_.Saw(seen);
            box->button(QMessageBox::Ok)->click();
        });
        watch->start(5);
    }

    BoxWatch boxes_;
    bool closed_ = false;
    bool refuseTimers_ = false;
};

} // namespace

std::unique_ptr<Driver> MakeDriver() {
    return std::make_unique<QtDriver>();
}

} // namespace suite
