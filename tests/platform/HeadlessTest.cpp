// SPDX-License-Identifier: MIT
// The headless backend itself: its clock and the ticks on it, what runs between them, the boxes
// it keeps, the window's events it sends, and the quit.
#include "platform/headless/Headless.h"

#include "PlatformFixture.h"
#include "platform/TTimer.h"

using namespace platform;

namespace {

// Moves the headless clock with Advance, sends window events by hand and checks what reaches the
// platform's objects. Handlers write to local lists or counters, so the tests compare the order of
// events as well as their number. Most tests use the shared application behind App(). The last one
// makes a fresh application for each round, because every round ends with it terminated, and then
// points the global Application back at the shared one. The backend's state is reset before the
// base fixture sets up.
class HeadlessTest : public PlatformTest {
protected:
    void SetUp() override {
        headless::Reset();
        PlatformTest::SetUp();
    }
};

} // namespace

TEST_F(HeadlessTest, TimersTickAtEachMultipleOfTheirIntervalInTheOrderTheyFallDue) {
    std::vector<std::string> order;
    TTimer ten("Ten");
    ten.SetInterval(10);
    ten.SetOnTimer(
        [&](TObject*) { order.push_back("10@" + std::to_string(headless::State().now)); });
    TTimer fifteen("Fifteen");
    fifteen.SetInterval(15);
    fifteen.SetOnTimer(
        [&](TObject*) { order.push_back("15@" + std::to_string(headless::State().now)); });
    headless::Advance(9);
    EXPECT_TRUE(order.empty()) << "nothing falls due before its interval";
    // Advance takes a step, not a target: 9 + 21 = 30. Ten falls due at 10, 20 and 30, Fifteen at
    // 15 and 30.
    headless::Advance(21); // to 30: both due at 30, the one started first first
    EXPECT_EQ(order, (std::vector<std::string>{"10@10", "15@15", "10@20", "10@30", "15@30"}));
    EXPECT_EQ(headless::State().now, 30u);

    order.clear();
    // Started at 30 with an interval of 5, so it is due at 35, before Ten's next tick at 40 and
    // Fifteen's at 45.
    backend::TimerHandle started = backend::StartTimer(5, [&] { order.push_back("late"); });
    headless::Advance(5);
    EXPECT_EQ(order, (std::vector<std::string>{"late"})) << "counted from its own start";
    // Letting go of the handle stops the system timer, so with the other two disabled none is left
    // running.
    started.reset();
    ten.SetEnabled(false);
    fifteen.SetEnabled(false);
    EXPECT_EQ(headless::RunningTimers(), 0u);
    headless::Advance(100);
    EXPECT_EQ(order.size(), 1u) << "a stopped timer never ticks";
}

TEST_F(HeadlessTest, PostedTasksRunBetweenTicksAndBeforeTheNext) {
    std::vector<std::string> order;
    TTimer timer("Timer1");
    timer.SetInterval(10);
    timer.SetOnTimer([&](TObject*) {
        order.push_back("tick");
        // Posts from inside a tick, and the task posts once more, to show that the queue is
        // drained completely before the next tick and not just one task at a time.
        backend::PostToMainThread([&] {
            order.push_back("posted");
            backend::PostToMainThread([&] { order.push_back("posted by posted"); });
        });
    });
    backend::PostToMainThread([&] { order.push_back("before"); });
    EXPECT_TRUE(order.empty()) << "posted tasks wait for the loop";
    headless::Advance(20);
    // The task posted up front runs before the first tick at 10. Those posted by the tick at 20
    // still run before Advance returns, although no further tick follows.
    EXPECT_EQ(order, (std::vector<std::string>{"before", "tick", "posted", "posted by posted",
                                               "tick", "posted", "posted by posted"}));
}

TEST_F(HeadlessTest, BoxesAreKeptAndAnsweredAtOnce) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    // Takes away the shower so that both boxes reach the backend, which records them and returns
    // at once.
    App().SetMessageBoxShower({});
    App().SetTitle("Titre");
    App().HandleException(EOutOfResources("Plus rien"));
    App().ShowStartupFailure(EMCIDeviceError("Introuvable"));
    const auto& kept = headless::State().boxes;
    ASSERT_EQ(kept.size(), 2u) << "neither waits for anyone";
    EXPECT_EQ(kept[0].caption, "Titre");
    EXPECT_EQ(kept[0].text, "Plus rien.");
    EXPECT_EQ(kept[0].owner, &form->Window());
    EXPECT_EQ(kept[1].caption, "Erreur de l'application");
    EXPECT_EQ(kept[1].owner, nullptr);
    // The message follows a first line of its own, and here it gains the full stop it lacked.
    EXPECT_NE(kept[1].text.find("\nIntrouvable."), std::string::npos);
}

TEST_F(HeadlessTest, ShowingGivesTheFocusOnceVisibleUnlessAnotherProgramKeepsIt) {
    std::vector<TColor> seen;
    TestForm::description = {
        "TestForm", {{"Width", 108}, {"Height", 127}, {"OnActivate", HandlerName{"Active"}}}, {}};
    TestForm::handlers["Active"] = [&seen](TestForm& form) {
        // Pixel 99,99 is the last one of the client area: 108 - 8 and 127 - 27 give 100 by 100.
        // Black there means the whole area is visible by the time OnActivate runs; a hidden pixel
        // would read CLR_INVALID.
        seen.push_back(form.Canvas().GetPixel(99, 99));
    };
    for (const bool focus : {true, false}) {
        SCOPED_TRACE(focus);
        seen.clear();
        headless::State().focusOnShow = focus;
        TestForm* form = nullptr;
        App().CreateForm(form);
        EXPECT_EQ(form->Canvas().Width(), 100) << "the client area follows the place";
        EXPECT_EQ(form->Canvas().GetPixel(0, 0), CLR_INVALID) << "hidden";
        form->Show();
        EXPECT_EQ(seen, focus ? std::vector<TColor>{clBlack} : std::vector<TColor>{})
            << "activated with its pixels already on the screen";
        headless::Activate(form->Window());
        // One in both rounds: with focus on show this second activation raises nothing, without it
        // this is the first.
        EXPECT_EQ(seen.size(), 1u) << "the person's focus comes once it is given";
        // Left becomes 974, so client column 49 falls on 1023, the last column of the screen, and
        // column 50 is already beyond it.
        form->SetLeft(1024 - 50); // half off the right of the screen
        EXPECT_EQ(form->Canvas().GetPixel(49, 0), clBlack);
        EXPECT_EQ(form->Canvas().GetPixel(50, 0), CLR_INVALID);
        App().DestroyForms();
    }
}

TEST_F(HeadlessTest, TheSystemsRequestToEndAndTheCloseBothQuitTheLoop) {
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose);
        headless::Reset();
        platform::TApplication application;
        TestForm::description = {"TestForm", {}, {}};
        int ticks = 0;
        // Stands in for the loop's body while Run is active: 30 units give three ticks, then the
        // quit comes, and 30 more must give none.
        headless::State().whileRunning = [&] {
            backend::TimerHandle timer = backend::StartTimer(10, [&ticks] { ++ticks; });
            headless::Advance(30);
            if (byClose) {
                // The round creates a single form, so the first window is the main one, and
                // closing it has to end the loop just as the system's request does.
                headless::Close(*headless::State().windows.front());
            } else {
                headless::RequestQuit();
            }
            headless::Advance(30);
        };
        // Declared after application, so it ends before the application it was opened with.
        const backend::SessionHandle session = backend::OpenSession("test", application);
        Application = &application;
        TestForm* form = nullptr;
        application.CreateForm(form);
        application.Run();
        EXPECT_TRUE(application.Terminated());
        EXPECT_EQ(ticks, 3) << "nothing after the quit was taken";
        application.DestroyForms();
    }
    // The applications of the rounds are gone by now, so the global must not be left pointing at
    // the last one.
    Application = &App();
}
