// SPDX-License-Identifier: MIT
// The platform's core on the headless backend: building forms, handlers and their errors,
// timers, the quit, and what the window paints and hands to the screen.
#include "PlatformFixture.h"
#include "platform/TScreen.h"
#include "platform/TTimer.h"
#include "platform/headless/Headless.h"

using namespace platform;
using backend::SystemWindow;

namespace {

// The arguments are taken by value and moved on, so a test can list its components inline; without
// `props` the component gets no settings at all.
ComponentDescription Part(std::string cls, std::string name, std::vector<Property> props = {}) {
    return {std::move(cls), std::move(name), std::move(props)};
}

// Each test sets TestForm::description, and any handlers it names, before it calls Built() or
// CreateForm, because the form is built from them during that call. Afterwards the test plays the
// window system's part by calling the form's event methods itself and reads the outcome from the
// log, the headless state or the window.
class CoreTest : public PlatformTest {
protected:
    void SetUp() override {
        // The headless state is shared by all tests, so it is reset first; the two settings after
        // it would be lost in the other order.
        headless::Reset();
        headless::State().keepPresented = true;
        headless::State().whileRunning = headless::RunPosted; // the loop returns when idle
        PlatformTest::SetUp();
    }

    // A main form built from the description, its client area at the given size.
    TestForm& Built(Size client = {40, 30}) {
        // The calls after this one stand in for the window system: the size gives the canvas its
        // pixels, and the visible area must cover them or writes would be dropped, as
        // OnlyTheVisiblePartTakesWrites shows.
        App().CreateForm(form_);
        form_->ClientResized(client);
        form_->VisibleAreaChanged({0, 0, client.width, client.height});
        // What was presented while the form was built is forgotten, so that a test counts only
        // what it causes itself.
        form_->Window().presented.clear();
        return *form_;
    }

private:
    TestForm* form_ = nullptr;
};

} // namespace

// The log fixes the whole order: the components are bound one after another, each with its
// settings, then all are told they are loaded, and only then does OnCreate run. A component may
// therefore rely on its siblings once it is loaded, but not while its settings are read.
TEST_F(CoreTest, CreationReadsSettingsThenComponentsThenLoadsThenCreates) {
    TestForm::description = {"TestForm",
                             {{"Width", 593}, {"Height", 468}, {"OnCreate", HandlerName{"Made"}}},
                             {Part("TLoggedControl", "Image1", {{"Left", 0}}),
                              Part("TLoggedControl", "MediaPlayer1", {{"Top", 32}}),
                              Part("TLoggedComponent", "Timer1", {{"Interval", 10}})}};
    TestForm* reference = nullptr;
    // The handler runs inside CreateForm, so it captures the variable by reference: that shows
    // whether the caller's pointer is already set by then. Form code that uses its global pointer
    // in OnCreate depends on this.
    TestForm::handlers["Made"] = [&reference](TestForm& form) {
        Log().push_back(reference == &form ? "reference set" : "reference missing");
    };
    App().CreateForm(reference);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"bind Image1", "Image1.Left", "bind MediaPlayer1",
                                               "MediaPlayer1.Top", "bind Timer1", "Timer1.Interval",
                                               "loaded Image1", "loaded MediaPlayer1",
                                               "loaded Timer1", "handler Made", "reference set"}));
    EXPECT_EQ(reference->Width(), 593);
    EXPECT_EQ(reference->Height(), 468);
    const SystemWindow& window = reference->Window();
    // The size set from outside is the outer frame's without the room for a menu or the like: 593
    // - 585 = 8 goes to the side borders and 468 - 441 = 27 to the title bar and borders.
    EXPECT_EQ(window.place.size.width, 585) << "client area fixed";
    EXPECT_EQ(window.place.size.height, 441);
    EXPECT_TRUE(window.realized);
    EXPECT_FALSE(window.shown) << "shown only by the loop";

    Log().clear();
    App().DestroyForms();
    // Controls go first, the last made before the first, and the component that is no control
    // follows, although Timer1 was made after both.
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy MediaPlayer1", "destroy Image1",
                                               "destroy Timer1"}));
    EXPECT_TRUE(headless::State().windows.empty());
}

// The second of three components raises an error while its settings are read. What was already
// made has to go, the third must never be started, and neither the caller nor the application may
// keep a pointer to the form.
TEST_F(CoreTest, FailedConstructionClearsTheReferenceAndDestroysTheHalfBuiltForm) {
    TestForm::description = {"TestForm",
                             {},
                             {Part("TLoggedControl", "Image1"),
                              Part("TLoggedComponent", "Broken", {{"Fail", 1}}),
                              Part("TLoggedComponent", "Never")}};
    TestForm* reference = nullptr;
    EXPECT_THROW(App().CreateForm(reference), EReadError);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(App().MainForm(), nullptr);
    // Broken is already among the form's components when its setting fails, so it is destroyed
    // with them; as it is no control, it comes after Image1.
    EXPECT_EQ(Log().back(), "destroy Broken");
    EXPECT_NE(std::find(Log().begin(), Log().end(), "destroy Image1"), Log().end());
    EXPECT_EQ(std::find(Log().begin(), Log().end(), "bind Never"), Log().end());
    EXPECT_TRUE(headless::State().windows.empty()) << "its system window went with it";
}

// One pointer serves all the attempts, since a failed construction leaves it null. An unknown
// class and an unknown setting raise different errors, and a setting is looked up for the class at
// hand: Visible exists for controls, but a timer refuses it.
TEST_F(CoreTest, UnknownClassOrSettingFailsConstructionIgnoredSettingsDoNot) {
    TestForm* reference = nullptr;
    TestForm::description = {"TestForm", {}, {Part("TNoSuchThing", "X")}};
    EXPECT_THROW(App().CreateForm(reference), EClassNotFound);
    TestForm::description = {"TestForm", {{"Colour", 1}}, {}};
    EXPECT_THROW(App().CreateForm(reference), EReadError);
    TestForm::description = {"TestForm", {}, {Part("TTimer", "Timer1", {{"Visible", false}})}};
    EXPECT_THROW(App().CreateForm(reference), EReadError) << "a timer is no control";

    TestForm::description = {
        "TestForm",
        {{"Font.Name", std::string("MS Sans Serif")}, {"PixelsPerInch", 96}, {"TextHeight", 13}},
        {Part("TLoggedControl", "MediaPlayer1", {{"TabOrder", 0}})}};
    // These settings have no effect that the test looks for; they only have to be accepted, so
    // that a description carrying them still loads.
    EXPECT_NO_THROW(App().CreateForm(reference));
}

TEST_F(CoreTest, CaptionAndBorderIconsReachTheSystemWindow) {
    TestForm::description = {"TestForm", {{"Caption", std::string("Bonne ann\u00e9e !")}}, {}};
    TestForm& form = Built();
    EXPECT_EQ(form.Window().caption, "Bonne ann\u00e9e !");
    EXPECT_TRUE(form.Window().icons.biMaximize) << "all three until changed";
    // The form is already built here, so the change must be passed on to the existing window and
    // not merely be kept for its creation.
    form.SetBorderIcons({true, false, false});
    EXPECT_FALSE(form.Window().icons.biMinimize);
    EXPECT_FALSE(form.Window().icons.biMaximize);
    EXPECT_TRUE(form.Window().icons.biSystemMenu);
}

// An error from OnCreate is caught inside CreateForm and shown in a box, unlike an error from
// reading the description, which reaches the caller and ends the form.
TEST_F(CoreTest, ErrorInCreationHandlerIsShownThereAndTheWindowStillComesUp) {
    TestForm::description = {"TestForm", {{"OnCreate", HandlerName{"Made"}}}, {}};
    TestForm::handlers["Made"] = [](TestForm&) { throw EMCIDeviceError("Aucun périphérique."); };
    TestForm* reference = nullptr;
    // The title has to be set before the form is made, because the box raised during construction
    // takes it as its caption.
    App().SetTitle("TAVRO pour WINDOWS 95/NT !");
    App().CreateForm(reference);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(boxes.size(), 1u) << "reported inside the construction, before any loop runs";
    EXPECT_EQ(boxes[0].caption, "TAVRO pour WINDOWS 95/NT !");
    // The box adds a full stop to the message whatever it ends with, so a message with its own
    // stop shows two; "Plus rien" in the next test becomes "Plus rien.".
    EXPECT_EQ(boxes[0].text, "Aucun périphérique..");
    EXPECT_TRUE(boxes[0].ownedByApplication);
    EXPECT_EQ(headless::State().title, "TAVRO pour WINDOWS 95/NT !");
}

TEST_F(CoreTest, BoxesGoToTheBackendOverTheirWindow) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm& form = Built();
    // An empty shower removes the one that fills `boxes`, so the boxes now go to the backend and
    // are found in the headless state.
    App().SetMessageBoxShower({});
    App().HandleException(EOutOfResources("Plus rien"));
    App().ShowStartupFailure(EMCIDeviceError("Introuvable"));
    ASSERT_EQ(headless::State().boxes.size(), 2u);
    EXPECT_EQ(headless::State().boxes[0].text, "Plus rien.");
    // An error handled while a main form exists is shown over that form's window, whereas the
    // startup failure has no owner even though the same window is there.
    EXPECT_EQ(headless::State().boxes[0].owner, &form.Window());
    EXPECT_EQ(headless::State().boxes[1].caption, "Erreur de l'application");
    EXPECT_EQ(headless::State().boxes[1].owner, nullptr);
}

// A timer runs only while it is enabled and has both an interval and a handler. The system timer
// is requested at the moment the last of these is supplied, so a refusal is raised by that very
// call, here SetOnTimer.
TEST_F(CoreTest, TimerAsksForItsTickWhenItsHandlerIsBoundAndReportsARefusal) {
    TTimer timer("Timer1");
    timer.SetInterval(10);
    EXPECT_FALSE(timer.Running()) << "no handler yet";
    timer.SetOnTimer([](TObject*) {});
    EXPECT_TRUE(timer.Running());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    EXPECT_TRUE(headless::RunningTimers() == 0) << "the system timer is stopped";

    // A tick can be refused in two places, by the gate or by the system. The first round closes
    // the gate and lets the system agree, the second does the reverse; both must give the same
    // error and leave the timer stopped.
    for (const bool gateRefuses : {true, false}) {
        SetTimerGate([gateRefuses] { return !gateRefuses; });
        headless::State().refuseTimers = !gateRefuses; // else the system refuses
        TTimer refused("Timer1");
        refused.SetInterval(10);
        try {
            refused.SetOnTimer([](TObject*) {});
            ADD_FAILURE() << "no error";
        } catch (const EOutOfResources& e) {
            EXPECT_STREQ(e.what(), "Pas assez de timers disponibles");
        }
        EXPECT_FALSE(refused.Running());
    }
    // The gate is set apart from the headless state, so it is taken out here by hand and does not
    // stay in force for later tests.
    SetTimerGate({});
}

TEST_F(CoreTest, QuitTakenStopsEveryLaterTick) {
    int ticks = 0;
    TTimer timer("Timer1");
    timer.SetInterval(1);
    timer.SetOnTimer([&ticks](TObject*) { ++ticks; });
    // One tick before the quit proves that the timer works, so that the later silence means
    // something.
    headless::Advance(1);
    App().Terminate();
    EXPECT_FALSE(App().Terminated()) << "only once the loop takes it";
    // The 100 tells this call apart from a tick: had it run, the count would end at 101 or more
    // instead of 1.
    backend::PostToMainThread([&ticks] { ticks += 100; }); // queued behind the quit
    App().Run();
    EXPECT_TRUE(App().Terminated());
    // The tick is tried by both roads, through the system's clock and by calling the timer
    // directly, since the check for the quit has to hold for each.
    headless::Advance(1);
    timer.Tick();
    EXPECT_EQ(ticks, 1);
}

TEST_F(CoreTest, ActivationIsRaisedOnlyOnce) {
    int activations = 0;
    TestForm::description = {"TestForm", {{"OnActivate", HandlerName{"Active"}}}, {}};
    TestForm::handlers["Active"] = [&activations](TestForm&) { ++activations; };
    TestForm& form = Built();
    form.Activated();
    form.Activated();
    EXPECT_EQ(activations, 1);
}

TEST_F(CoreTest, StartupFailureBoxBelongsToNoWindowAndNamesTheErrorAndTheProgram) {
    App().SetTitle("TAVRO pour WINDOWS 95/NT !");
    TestForm::description = {"TestForm", {}, {}};
    Built(); // even with a window about, the failure box stands over none
    App().ShowStartupFailure(EMCIDeviceError("Le fichier spécifié est introuvable."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Erreur de l'application");
    EXPECT_EQ(boxes[0].owner, nullptr) << "belongs to no window";
    // Only the text up to this point and the part from the line break on are compared; what stands
    // between them is left open. Here the message keeps its single full stop, unlike in the boxes
    // of HandleException.
    const std::string firstLine =
        "Exception EMCIDeviceError dans le module platform_core_tests \u00e0 ";
    EXPECT_EQ(boxes[0].text.substr(0, firstLine.size()), firstLine);
    EXPECT_EQ(boxes[0].text.substr(boxes[0].text.find('\n')),
              "\nLe fichier spécifié est introuvable.");
}

// Drawing only changes the canvas; the present comes when the handler has returned. Of the four
// writes in the first tick, one falls outside the 40 by 30 area and one repeats another, so two
// pixels in two colours remain, which makes two groups of one point.
TEST_F(CoreTest, WhatAHandlerDrawsIsHandedDownOnceAsItReturns) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm& form = Built();
    TTimer timer("Timer1");
    timer.SetInterval(10);
    int tick = 0;
    timer.SetOnTimer([&](TObject*) {
        if (++tick == 1) {
            form.Canvas().SetPixel(3, 4, 0xFFFFFF);
            form.Canvas().SetPixel(5, 6, 0x0000FF);
            form.Canvas().SetPixel(3, 4, 0xFFFFFF);  // twice: once on the screen
            form.Canvas().SetPixel(99, 4, 0xFFFFFF); // outside: not drawn at all
        }
    });
    headless::Advance(10);
    // The count of presents stays at one after this tick, so a handler that draws nothing costs no
    // present.
    headless::Advance(10); // draws nothing: nothing to present
    const auto& presented = form.Window().presented;
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_TRUE(presented[0].areas.empty());
    ASSERT_EQ(presented[0].pixels.size(), 2u);
    for (const auto& group : presented[0].pixels) {
        ASSERT_EQ(group.points.size(), 1u);
        const Point p = group.points[0];
        // The order of the groups is left open, so each one is checked by its own colour: white
        // must be at (3, 4), the other at (5, 6).
        EXPECT_EQ(group.colour == 0xFFFFFF ? (p.x == 3 && p.y == 4) : (p.x == 5 && p.y == 6), true)
            << std::hex << group.colour;
    }
}

TEST_F(CoreTest, OnlyPixelsThatChangeAreHandedDownInTheirColourNow) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm& form = Built({40, 30});
    TControlCanvas& canvas = form.Canvas();
    form.PresentChanges();
    canvas.SetPixel(1, 1, clBlack); // the ground's own colour: nothing changes
    form.PresentChanges();
    // The count covers both calls of PresentChanges above: a freshly built form has nothing
    // waiting, and a write of the colour already there adds nothing.
    EXPECT_EQ(form.Window().presented.size(), 0u) << "nothing to show";

    canvas.SetPixel(2, 2, 0xFFFFFF);
    canvas.SetPixel(2, 2, clBlack); // changed back before it was shown
    canvas.SetPixel(3, 3, 0x0000FF);
    form.PresentChanges();
    ASSERT_EQ(form.Window().presented.size(), 1u);
    int red = 0;
    // The pixel at (2, 2) may or may not be handed down, but if it is, it must come as black: the
    // colour is the one on the canvas at present time, not the one at the time of the write. The
    // pixel at (3, 3) has to come exactly once.
    for (const auto& group : form.Window().presented[0].pixels) {
        for (const Point p : group.points) {
            ASSERT_FALSE(p.x == 1 && p.y == 1);
            EXPECT_EQ(group.colour, canvas.GetPixel(p.x, p.y)) << p.x << "," << p.y;
            red += group.colour == 0x0000FF ? 1 : 0;
        }
    }
    EXPECT_EQ(red, 1);
}

TEST_F(CoreTest, WritesTakingTurnsInColoursComeInOneGroupEachTheirOwn) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm& form = Built({40, 30});
    TControlCanvas& canvas = form.Canvas();
    form.PresentChanges();
    // As a step writes: old pixel black, new one white, by turns, and now and then a third.
    const TColor colours[] = {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x00FF00, 0x0000FF, 0x00FF00, 0xFFFFFF};
    // Each write goes to the column that equals its index, so that a point's x leads back to the
    // colour it must have.
    for (int i = 0; i < 7; ++i) {
        canvas.SetPixel(i, 0, colours[i]);
    }
    form.PresentChanges();
    ASSERT_EQ(form.Window().presented.size(), 1u);
    std::vector<TColor> seen;
    std::size_t points = 0;
    for (const auto& group : form.Window().presented[0].pixels) {
        // A colour met a second time would mean that its writes were split over two groups. White
        // has columns 0, 2 and 6, 0x0000FF has 1 and 4, and 0x00FF00 has 3 and 5: three groups
        // with seven points together.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), group.colour), 0)
            << std::hex << group.colour;
        seen.push_back(group.colour);
        for (const Point p : group.points) {
            EXPECT_EQ(group.colour, colours[p.x]) << p.x;
            ++points;
        }
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(points, 7u);
}

TEST_F(CoreTest, MoreWritesThanAreRecordedAreHandedDownAsTheWholeArea) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm& form = Built({40, 30});
    TControlCanvas& canvas = form.Canvas();
    // The `<=` makes one write more than the record holds. All go to the same pixel, so it is the
    // number of changes that counts, not of places; with a single colour, every write after the
    // first would change nothing and the limit would not be reached.
    for (std::size_t i = 0; i <= TControlCanvas::MostWrites; ++i) {
        canvas.SetPixel(7, 8, i % 2 == 0 ? 0xFFFFFFu : clBlack); // each one a change
    }
    form.PresentChanges();
    ASSERT_EQ(form.Window().presented.size(), 1u);
    const auto& last = form.Window().presented.back();
    ASSERT_EQ(last.areas.size(), 1u);
    EXPECT_EQ(last.areas[0].right, 40);
    EXPECT_EQ(last.areas[0].bottom, 30);
    EXPECT_TRUE(last.pixels.empty()) << "none is told on its own";

    // The overflow lasts only until the next present; after it the record starts empty and tells
    // single pixels again.
    canvas.SetPixel(1, 2, 0x0000FF);
    form.PresentChanges();
    ASSERT_EQ(form.Window().presented.size(), 2u);
    ASSERT_EQ(form.Window().presented.back().pixels.size(), 1u) << "back to single pixels";
}

TEST_F(CoreTest, LostPixelsComeBackAsGroundInTheWindowsColour) {
    constexpr TColor Ground = 0x203040;
    TestForm::description = {"TestForm", {{"Color", static_cast<std::int32_t>(Ground)}}, {}};
    TestForm& form = Built({40, 30});
    TControlCanvas& canvas = form.Canvas();
    EXPECT_EQ(canvas.GetPixel(0, 0), Ground);
    EXPECT_EQ(canvas.GetPixel(39, 29), Ground);
    canvas.SetPixel(5, 5, 0xFFFFFF);
    canvas.SetPixel(20, 20, 0xFFFFFF);
    // The two white pixels are handed down first, so that the present caused by Exposed carries
    // its area and no pixels.
    form.PresentChanges();
    form.Exposed({0, 0, 10, 10});
    EXPECT_EQ(canvas.GetPixel(5, 5), Ground) << "inside the lost part";
    EXPECT_EQ(canvas.GetPixel(20, 20), 0xFFFFFFu) << "outside it: kept";
    const auto& last = form.Window().presented.back();
    ASSERT_EQ(last.areas.size(), 1u);
    EXPECT_EQ(last.areas[0].right, 10);
    EXPECT_TRUE(last.pixels.empty());

    // Pixel (20, 20) lies inside the new size as well, and is painted over all the same: a resize
    // keeps nothing of what was drawn.
    form.ClientResized({50, 35});
    EXPECT_EQ(canvas.GetPixel(20, 20), Ground) << "a new size repaints everything";
}

TEST_F(CoreTest, ScrollingMovesThePixelsAndPaintsOnlyWhatComesIn) {
    constexpr TColor Ground = 0x203040;
    TestForm::description = {"TestForm", {{"Color", static_cast<std::int32_t>(Ground)}}, {}};
    TestForm& form = Built({40, 30});
    TControlCanvas& canvas = form.Canvas();
    canvas.SetPixel(20, 10, 0xFFFFFF);
    canvas.SetPixel(1, 1, 0x0000FF);
    // The argument is the new scroll position, not a step, which is why {0, 0} below goes back.
    // The pixel at (20, 10) moves to (15, 8), while the one at (1, 1) would land at (-4, -1) and
    // is lost. Columns 35 to 39 and rows 28 and 29 come in and are painted.
    form.Scrolled({5, 2}); // the content moves 5 left and 2 up
    EXPECT_EQ(canvas.GetPixel(15, 8), 0xFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(20, 10), Ground);
    EXPECT_EQ(canvas.GetPixel(37, 15), Ground) << "the strip that came in on the right";
    EXPECT_EQ(canvas.GetPixel(10, 29), Ground) << "and at the bottom";
    const auto& last = form.Window().presented.back();
    // The two writes were still waiting when the form scrolled. Their old places no longer hold,
    // so they must not be told as single pixels afterwards.
    EXPECT_TRUE(last.pixels.empty()) << "the writes go with the whole client area";
    ASSERT_FALSE(last.areas.empty());
    EXPECT_EQ(last.areas[0].right, 40);
    EXPECT_EQ(last.areas[0].bottom, 30);

    form.Scrolled({0, 0}); // back
    EXPECT_EQ(canvas.GetPixel(20, 10), 0xFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(1, 1), Ground) << "pushed out and back: painted afresh";

    form.Scrolled({-100, 60}); // further than the client area reaches: all of it comes in
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(canvas.GetPixel(x, y), Ground) << x << "," << y;
        }
    }
}

TEST_F(CoreTest, OnlyTheVisiblePartTakesWrites) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm& form = Built({40, 30});
    TControlCanvas& canvas = form.Canvas();
    form.VisibleAreaChanged({10, 0, 40, 30}); // the left part is off the screen
    canvas.SetPixel(5, 5, 0xFFFFFF);
    canvas.SetPixel(15, 5, 0xFFFFFF);
    // Reading is clipped like writing: a point outside the visible part gives CLR_INVALID,
    // although it lies within the client area.
    EXPECT_EQ(canvas.GetPixel(5, 5), CLR_INVALID);
    EXPECT_EQ(canvas.GetPixel(15, 5), 0xFFFFFFu);
    form.VisibleAreaChanged({0, 0, 0, 0}); // hidden
    EXPECT_EQ(canvas.GetPixel(15, 5), CLR_INVALID);
    form.VisibleAreaChanged({0, 0, 40, 30});
    // Black is the ground here, so the white written while this part was off the screen was
    // dropped and not kept for later.
    EXPECT_EQ(canvas.GetPixel(5, 5), 0u) << "the write outside did nothing";
}

TEST_F(CoreTest, DrawingThroughTheCanvasActsAsTheCanvasDoesWhicheverSurfaceItHands) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm& form = Built({40, 30});
    TControlCanvas& canvas = form.Canvas();
    const auto draw = [&canvas](int x, int y) {
        TColor seen = 0;
        // DrawOn chooses among surface types at run time, so the callable is generic and must
        // compile for each of them. Whichever it gets, points just outside the 40 by 30 canvas,
        // such as x = -1 or y = 30, have to read as CLR_INVALID.
        canvas.DrawOn([&](auto& surface) {
            surface.SetPixel(x, y, 0xFFFFFF);
            seen = surface.GetPixel(x, y);
            EXPECT_EQ(surface.GetPixel(-1, 0), CLR_INVALID);
            EXPECT_EQ(surface.GetPixel(0, 30), CLR_INVALID);
        });
        return seen;
    };
    using Writes = TControlCanvas::Writes;
    // What Present is told of the write at (6, 7): the pixel, the whole canvas, or nothing.
    const struct {
        // The way of recording decides only what Present is told; the pixel itself is on the
        // canvas in all three cases.
        Writes record;
        std::size_t presents;
        std::size_t pixels;
        bool whole;
    } cases[] = {{Writes::EachPixel, 1, 1, false},
                 {Writes::WholeCanvas, 1, 0, true},
                 {Writes::Unrecorded, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.record));
        canvas.RecordWrites(c.record);
        // Hiding the left ten columns and showing them again lets each way of recording meet both
        // a partly and a wholly visible canvas.
        form.VisibleAreaChanged({10, 0, 40, 30});
        EXPECT_EQ(draw(5, 5), CLR_INVALID) << "off the visible part";
        form.VisibleAreaChanged({0, 0, 40, 30});
        EXPECT_EQ(canvas.GetPixel(5, 5), clBlack) << "the write there did nothing";
        // Cleared after the changes of the visible area, so that the counts below belong to the
        // write at (6, 7) alone.
        form.Window().presented.clear();
        EXPECT_EQ(draw(6, 7), 0xFFFFFFu);
        form.PresentChanges();
        ASSERT_EQ(form.Window().presented.size(), c.presents);
        if (c.presents > 0) {
            const auto& presented = form.Window().presented.back();
            std::size_t pixels = 0;
            for (const auto& written : presented.pixels) {
                pixels += written.points.size();
            }
            EXPECT_EQ(pixels, c.pixels);
            ASSERT_EQ(presented.areas.size(), c.whole ? 1u : 0u);
            if (c.whole) {
                const Rect area = presented.areas[0];
                EXPECT_TRUE(area.left == 0 && area.top == 0 && area.right == 40 &&
                            area.bottom == 30);
            }
        }
    }
}

// The unchecked road through the whole pixels: HoldsAround says yes exactly where every
// pixel of the area is on the canvas, and there a spot reads and writes as the canvas does.
TEST_F(CoreTest, WholePixelsSpotActsAsTheCanvasWhereverItHoldsTheArea) {
    TestForm::description = {"TestForm", {}, {}};
    // The canvas is small enough to try every position, including those beyond each edge.
    TestForm& form = Built({7, 5});
    TControlCanvas& canvas = form.Canvas();
    canvas.RecordWrites(TControlCanvas::Writes::Unrecorded);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            // Each pixel gets a colour of its own, so a read from the wrong place shows. The
            // largest factor is 4 * 7 + 6 = 34, which gives 0x224466 and stays within the three
            // colour bytes.
            canvas.SetPixel(x, y, static_cast<TColor>(0x010203 * (y * 7 + x)));
        }
    }
    canvas.DrawOn([&](auto& surface) {
        // The callable is compiled for each surface type, also for one without HoldsAround; `if
        // constexpr` drops the calls there. The else branch fails the test only if such a surface
        // is the one really handed out.
        if constexpr (requires { surface.HoldsAround(0, 0, 0, 0); }) {
            int held = 0;
            for (const std::int32_t reach : {0, 1, 3, 4}) {
                for (const std::int32_t below : {0, 2, 4, 5}) {
                    for (std::int32_t y = -2; y < 8; ++y) {
                        for (std::int32_t x = -2; x < 10; ++x) {
                            // The area reaches to both sides but only downwards. With reach 3 and
                            // below 4 it fills the 7 by 5 canvas, so x = 3, y = 0 is the one place
                            // that holds it; reach 4 needs nine columns and below 5 needs six
                            // rows, so these never fit.
                            const bool inside =
                                x - reach >= 0 && x + reach < 7 && y >= 0 && y + below < 5;
                            ASSERT_EQ(surface.HoldsAround(x, y, reach, below), inside)
                                << x << "," << y << " reach " << reach << " below " << below;
                            held += inside ? 1 : 0;
                            if (!inside) {
                                continue;
                            }
                            // A spot does no checks of its own, so it is taken only after
                            // HoldsAround has agreed, and its offsets must stay within the reach
                            // and depth asked for.
                            const auto spot = surface.At(x, y);
                            for (std::int32_t dy = 0; dy <= below; ++dy) {
                                for (std::int32_t dx = -reach; dx <= reach; ++dx) {
                                    ASSERT_EQ(spot.GetPixel(dx, dy),
                                              surface.GetPixel(x + dx, y + dy));
                                }
                            }
                        }
                    }
                }
            }
            // Guards against a loop that compares nothing: 13 columns over the reaches times 9
            // rows over the depths make 117 held places.
            EXPECT_GT(held, 20);
            // Offsets count from the spot, so this writes to (2, 4), in the last row.
            surface.At(3, 2).SetPixel(-1, 2, 0xFFFFFF);
        } else {
            ADD_FAILURE() << "the whole pixels should offer the unchecked road";
        }
    });
    EXPECT_EQ(canvas.GetPixel(2, 4), 0xFFFFFFu);
    // The rows lie one after another without gaps, the top one first, so (2, 4) is at 4 * 7 + 2 =
    // 30. The top byte is set in storage, but GetPixel returns the colour without it.
    EXPECT_EQ(canvas.Bits()[4 * 7 + 2], 0xFFFFFFFFu) << "written opaque, as every pixel is";
    EXPECT_EQ(canvas.GetPixel(1, 4), static_cast<TColor>(0x010203 * 29)) << "its neighbour kept";
}

TEST_F(CoreTest, WindowIsPlacedByItsOuterFrameOnTheBackendsScreen) {
    headless::State().screen = {800, 600};
    EXPECT_EQ(Screen->Width(), 800);
    EXPECT_EQ(Screen->Height(), 600);
    TestForm::description = {"TestForm", {{"Left", 132}, {"Top", 177}, {"Width", 593}}, {}};
    TestForm& form = Built();
    EXPECT_EQ(form.Window().place.topLeft.x, 132);
    EXPECT_EQ(form.Window().place.topLeft.y, 177);
    // A negative position is legal and is not moved back onto the screen; setting one coordinate
    // leaves the other as it was.
    form.SetLeft(-136);
    EXPECT_EQ(form.Left(), -136);
    EXPECT_EQ(form.Top(), 177);
}
