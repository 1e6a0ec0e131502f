// SPDX-License-Identifier: MIT
// The platform on its Qt backend, where the toolkit's own behaviour matters: real event loops,
// boxes that run their own, activation, closing, and pixels reaching the screen.
#include "PlatformFixture.h"
#include "QtLoop.h"
#include "platform/TTimer.h"
#include "platform/qt/SystemWindow.h"

#include <QApplication>
#include <QExposeEvent>
#include <QImage>
#include <QPixmap>
#include <QWindow>

using namespace platform;

TEST_F(PlatformTest, ActivationIsRaisedOnlyOnce) {
    int activations = 0;
    TestForm::description = {"TestForm", {{"OnActivate", HandlerName{"Active"}}}, {}};
    TestForm::handlers["Active"] = [&activations](TestForm&) { ++activations; };
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->Show();
    // The first activation is waited for here, before another window takes the focus, so the count
    // checked at the end tells a second raising from a late first one.
    ASSERT_TRUE(PumpUntil([&] { return activations == 1; }));
    QWidget other;
    other.show();
    other.activateWindow();
    PumpUntil([&] { return other.isActiveWindow(); }, 1000);
    form->Window().activateWindow();
    PumpUntil([&] { return form->Window().isActiveWindow(); }, 1000);
    // Handles what is still queued, so a second OnActivate waiting there would be counted before
    // the check.
    QApplication::processEvents();
    EXPECT_EQ(activations, 1);
}

TEST_F(PlatformTest, QuitTakenStopsEveryLaterTick) {
    int ticks = 0;
    TTimer timer("Timer1");
    timer.SetInterval(1);
    timer.SetOnTimer([&ticks](TObject*) { ++ticks; });
    App().Terminate();
    App().Run(); // returns once the quit message is taken
    EXPECT_TRUE(App().Terminated());
    // Taken after Run rather than assumed to be zero: with an interval of 1 ms a tick may come
    // before the quit is taken.
    const int atQuit = ticks;
    // Two ways to a tick are tried: a direct call, then 50 ms of a real event loop in which the
    // system's own timer could fire.
    timer.Tick();
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(ticks, atQuit);
}

TEST_F(PlatformTest, TheClientAreaShowsGroundAndWhatAHandlerDrew) {
    // A TColor keeps red in its low byte: 0x203040 is red 0x40, green 0x30, blue 0x20, and the
    // 0x0000FF set below is pure red.
    constexpr TColor Ground = 0x203040;
    TestForm::description = {"TestForm", {{"Color", static_cast<std::int32_t>(Ground)}}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Canvas().GetPixel(10, 10) == Ground; }));
    App().CallHandler([&] {
        form->Canvas().SetPixel(10, 10, 0xFFFFFF);
        form->Canvas().SetPixel(11, 10, 0x0000FF);
    });
    // The condition never holds, so this just runs the loop for 50 ms and gives the window time to
    // repaint.
    PumpUntil([] { return false; }, 50);
    const QImage shot = form->Window().viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(11, 10), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(12, 10), qRgb(0x40, 0x30, 0x20));
}

TEST_F(PlatformTest, PixelsTheWindowSystemLosesComeBackAsGround) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Canvas().Width() > 0; }));
    App().CallHandler([&] {
        // This pixel lies inside the 20 x 20 region lost below; the one at (50, 50) lies outside
        // it and must survive.
        form->Canvas().SetPixel(5, 5, 0xFFFFFF);
        form->Canvas().SetPixel(50, 50, 0xFFFFFF);
    });
    // In the window's coordinates, which are the client area's here: no frame inside it.
    QExposeEvent lost(QRegion(0, 0, 20, 20));
    // sendEvent delivers before it returns, so the surface can be read at once and the event may
    // live on the stack.
    QCoreApplication::sendEvent(form->Window().windowHandle(), &lost);
    EXPECT_EQ(form->Canvas().GetPixel(5, 5), 0u);
    EXPECT_EQ(form->Canvas().GetPixel(50, 50), 0xFFFFFFu);
}
