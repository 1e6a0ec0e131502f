#include "PlatformFixture.h"
#include "platform/FormWindow.h"
#include "platform/TTimer.h"

#include <QScrollBar>

using namespace platform;

namespace {

ComponentDescription Part(std::string cls, std::string name, std::vector<Property> props = {}) {
    return {std::move(cls), std::move(name), std::move(props)};
}

} // namespace

TEST_F(PlatformTest, CreationReadsSettingsThenComponentsThenLoadsThenCreates) {
    TestForm::description = {"TestForm",
                             {{"Width", 593}, {"Height", 468}, {"OnCreate", HandlerName{"Made"}}},
                             {Part("TLoggedControl", "Image1", {{"Left", 0}}),
                              Part("TLoggedControl", "MediaPlayer1", {{"Top", 32}}),
                              Part("TLoggedComponent", "Timer1", {{"Interval", 10}})}};
    TestForm* reference = nullptr;
    TestForm::handlers["Made"] = [&reference](TestForm& form) {
        Log().push_back(reference == &form ? "reference set" : "reference missing");
    };
    App().CreateForm(reference);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "bind Image1", "Image1.Left", "bind MediaPlayer1", "MediaPlayer1.Top",
                         "bind Timer1", "Timer1.Interval", "loaded Image1", "loaded MediaPlayer1",
                         "loaded Timer1", "handler Made", "reference set"}));
    EXPECT_EQ(reference->Width(), 593);
    EXPECT_EQ(reference->Height(), 468);
    EXPECT_EQ(reference->Window().size(), QSize(585, 441)) << "client area fixed";

    Log().clear();
    App().DestroyForms();
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy MediaPlayer1", "destroy Image1",
                                               "destroy Timer1"}));
}

TEST_F(PlatformTest, FailedConstructionClearsTheReferenceAndDestroysTheHalfBuiltForm) {
    TestForm::description = {"TestForm", {}, {Part("TLoggedControl", "Image1"),
                                              Part("TLoggedComponent", "Broken", {{"Fail", 1}}),
                                              Part("TLoggedComponent", "Never")}};
    TestForm* reference = nullptr;
    EXPECT_THROW(App().CreateForm(reference), EReadError);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(App().MainForm(), nullptr);
    EXPECT_EQ(Log().back(), "destroy Broken");
    EXPECT_NE(std::find(Log().begin(), Log().end(), "destroy Image1"), Log().end());
    EXPECT_EQ(std::find(Log().begin(), Log().end(), "bind Never"), Log().end());
}

TEST_F(PlatformTest, UnknownClassOrHandlerFailsConstruction) {
    TestForm* reference = nullptr;
    TestForm::description = {"TestForm", {}, {Part("TNoSuchThing", "X")}};
    EXPECT_THROW(App().CreateForm(reference), EClassNotFound);
    TestForm::description = {"TestForm", {{"Colour", 1}}, {}};
    EXPECT_THROW(App().CreateForm(reference), EReadError);
}

TEST_F(PlatformTest, ErrorInCreationHandlerIsReportedAndTheWindowStillComesUp) {
    TestForm::description = {"TestForm", {{"OnCreate", HandlerName{"Made"}}}, {}};
    TestForm::handlers["Made"] = [](TestForm&) { throw EMCIDeviceError("Aucun périphérique."); };
    TestForm* reference = nullptr;
    App().SetTitle("TAVRO pour WINDOWS 95/NT !");
    App().CreateForm(reference);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(boxes.size(), 1u) << "reported inside the construction, before any loop runs";
    EXPECT_EQ(boxes[0].caption, "TAVRO pour WINDOWS 95/NT !");
    EXPECT_EQ(boxes[0].text, "Aucun périphérique..");
    EXPECT_TRUE(boxes[0].ownedByApplication);
}

TEST_F(PlatformTest, TimerAsksForItsTickWhenItsHandlerIsBoundAndReportsARefusal) {
    TTimer timer("Timer1");
    timer.SetInterval(10);
    EXPECT_FALSE(timer.Running()) << "no handler yet";
    timer.SetOnTimer([](TObject*) {});
    EXPECT_TRUE(timer.Running());

    SetTimerGate([] { return false; });
    TTimer refused("Timer1");
    refused.SetInterval(10);
    try {
        refused.SetOnTimer([](TObject*) {});
        ADD_FAILURE() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Pas assez de timers disponibles");
    }
    SetTimerGate({});
}

TEST_F(PlatformTest, HandlerErrorIsShownOnceUnwoundAndTheTicksGoOn) {
    int ticks = 0;
    TTimer timer("Timer1");
    timer.SetInterval(10);
    timer.SetOnTimer([&ticks](TObject*) {
        ++ticks;
        if (ticks == 1) {
            throw EOutOfResources("Plus rien.");
        }
    });
    // A box that stays open a while: its own loop must keep the ticks coming.
    int ticksWhileOpen = 0;
    App().SetMessageBoxShower([&](const MessageBoxRequest& box) {
        boxes.push_back(box);
        const int before = ticks;
        PumpUntil([&] { return ticks >= before + 5; }, 2000);
        ticksWhileOpen = ticks - before;
    });
    TestForm::description = {"TestForm", {}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 10; }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Plus rien..");
    EXPECT_EQ(boxes[0].owner, form) << "stands over the main window";
    EXPECT_GE(ticksWhileOpen, 5);
}

TEST_F(PlatformTest, ActivationIsRaisedOnlyOnce) {
    int activations = 0;
    TestForm::description = {"TestForm", {{"OnActivate", HandlerName{"Active"}}}, {}};
    TestForm::handlers["Active"] = [&activations](TestForm&) { ++activations; };
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return activations == 1; }));
    QWidget other;
    other.show();
    other.activateWindow();
    PumpUntil([&] { return other.isActiveWindow(); }, 1000);
    form->Window().activateWindow();
    PumpUntil([&] { return form->Window().isActiveWindow(); }, 1000);
    QApplication::processEvents();
    EXPECT_EQ(activations, 1);
}

TEST_F(PlatformTest, QuitTakenStopsEveryLaterTick) {
    int ticks = 0;
    TTimer timer("Timer1");
    timer.SetInterval(1);
    timer.SetOnTimer([&ticks](TObject*) { ++ticks; });
    App().Terminate();
    QApplication::exec(); // returns once the quit message is taken
    EXPECT_TRUE(App().Terminated());
    const int atQuit = ticks;
    timer.Tick();
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(ticks, atQuit);
}

TEST_F(PlatformTest, ClosingTheMainWindowPostsTheQuitAndKeepsItUpUntilTaken) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->Show();
    form->Window().close();
    EXPECT_TRUE(form->Window().isVisible()) << "stays up until the loop takes the quit";
    EXPECT_FALSE(App().Terminated());
    QApplication::exec();
    EXPECT_TRUE(App().Terminated());
}

TEST_F(PlatformTest, StartupFailureBoxBelongsToNoWindowAndNamesTheErrorAndTheProgram) {
    App().SetTitle("TAVRO pour WINDOWS 95/NT !");
    TestForm::description = {"TestForm", {}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form); // even with a window about, the failure box stands over none
    App().ShowStartupFailure(EMCIDeviceError("Le fichier spécifié est introuvable."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Erreur de l'application");
    EXPECT_EQ(boxes[0].owner, nullptr) << "belongs to no window";
    const std::string firstLine = "Exception EMCIDeviceError dans le module platform_tests \u00e0 ";
    EXPECT_EQ(boxes[0].text.substr(0, firstLine.size()), firstLine);
    EXPECT_EQ(boxes[0].text.substr(boxes[0].text.find('\n')),
              "\nLe fichier spécifié est introuvable.");
}
