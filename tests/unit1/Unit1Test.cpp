// SPDX-License-Identifier: MIT
// The greeting's window on Qt's offscreen platform: the real description, picture and tune.
#include "Unit1.h"

#include "Greeting.h"
#include "assets/Assets.h"
#include "message/SkyLayout.h"
#include "music/TMediaPlayer.h"
#include "platform/ClassRegistry.h"
#include "platform/TApplication.h"
#include "platform/TImage.h"
#include "platform/TScreen.h"
#include "platform/TTimer.h"
#include "platform/graphics/TPicture.h"
#include "platform/qt/SystemWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <utility>

namespace {

// Stands in for the real screen through platform::Screen, which holds a plain pointer, so the
// object must outlive its use there.
struct FixedScreen : platform::TScreen {
    int width, height;
    FixedScreen(int w, int h) : width(w), height(h) {}
    [[nodiscard]] std::int32_t Width() const override { return width; }
    [[nodiscard]] std::int32_t Height() const override { return height; }
};

// Runs the event loop in slices of up to 10 ms so that timers and painting get their turn. Events
// are processed only while the condition is false, and it is asked once more at the end, so a
// timeout normally returns false.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

class Unit1Test : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMediaPlayer(music::DefaultMediaSystem);
        application_ = std::make_unique<platform::TApplication>();
        platform::Application = application_.get();
        // Boxes are collected here, so a test can assert that none came up.
        application_->SetMessageBoxShower(
            [this](const platform::MessageBoxRequest& box) { boxes.push_back(box); });
        // These are globals that the previous test may have changed; tests rely on starting with
        // inactive snow and no message.
        Snow = {};
        Random = {};
        SkyMessage = {};
    }
    void TearDown() override {
        application_.reset();
        platform::Application = nullptr;
        // Screen may still point to a FixedScreen local to the test body, which is destroyed by
        // now.
        platform::Screen = realScreen_;
        Form1 = nullptr;
        SkyMessage = {};
    }
    void Build() {
        application_->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
    }
    // Showing the form is not enough: the snow is seeded once the window is activated, which takes
    // event processing.
    void ShowAndSeed() {
        Form1->Show();
        ASSERT_TRUE(PumpUntil([] { return Snow.SnowActive; })) << "never activated";
    }
    // The picture as the window paints it, at client (x, y).
    static platform::TColor Painted(int x, int y) {
        // The picture sits 8 pixels below the client's top edge, so client rows 8 to 440 are its
        // rows 0 to 432. Anything outside it is black ground, 0.
        const platform::TBitmap* picture = Form1->Image1->Picture.Bitmap();
        if (x < 0 || x >= 580 || y < 8 || y > 440) {
            return 0;
        }
        return picture->Pixel(x, y - 8);
    }

    std::vector<platform::MessageBoxRequest> boxes;

private:
    std::unique_ptr<platform::TApplication> application_;
    // Initialised when the fixture is constructed, before a test can replace the screen.
    platform::TScreen* realScreen_ = platform::Screen;
};

} // namespace

TEST_F(Unit1Test, CentresByTheOuterSizeUnclamped) {
    struct Case {
        int screenWidth, screenHeight, left, top;
    };
    // The expected places follow from an outer size of 592 by 468: (640 - 592) / 2 = 24 and (480 -
    // 468) / 2 = 6. On the smallest screen (320 - 592) / 2 = -136, which stays negative and is not
    // raised to 0.
    for (const Case c : {Case{640, 480, 24, 6}, Case{800, 600, 104, 66}, Case{1024, 768, 216, 150},
                         Case{1280, 1024, 344, 278}, Case{320, 240, -136, -114}}) {
        FixedScreen screen(c.screenWidth, c.screenHeight);
        // Set before Build, because the form is already centred when it is created.
        platform::Screen = &screen;
        Build();
        EXPECT_EQ(Form1->Left(), c.left) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(Form1->Top(), c.top) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_FALSE(Form1->BorderIcons().biMinimize);
        EXPECT_FALSE(Form1->BorderIcons().biMaximize);
        EXPECT_TRUE(Form1->BorderIcons().biSystemMenu);
        // Removes the form while its screen still exists, before the next round builds another.
        platform::Application->DestroyForms();
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Unit1Test, TicksBeforeTheSeedingChangeNothing) {
    Build();
    EXPECT_FALSE(Snow.SnowActive);
    // An unchanged generator state shows that the ticks drew no random number, not merely that no
    // flake moved.
    const auto before = Random.RandomState;
    Form1->Timer1->Tick();
    Form1->Timer1->Tick();
    EXPECT_EQ(Random.RandomState, before);
    EXPECT_EQ(Snow.FlakeX[0], 0);
}

TEST_F(Unit1Test, SnowPilesUpOnThePictureThroughTheRealTimer) {
    Build();
    ShowAndSeed();
    // Counts canvas pixels that are white where the picture is not, so white parts of the picture
    // itself are not taken for snow.
    auto whiteBelowRow = [](int row) {
        int white = 0;
        for (int y = row; y < 441; ++y) {
            for (int x = 0; x < 585; ++x) {
                white += Form1->Canvas().GetPixel(x, y) == 0xFFFFFFu && Painted(x, y) != 0xFFFFFFu;
            }
        }
        return white;
    };
    const auto start = Random.RandomState;
    // Snow needs many real timer ticks to gather, hence 20 seconds in place of the usual 3; the
    // wait ends as soon as the count passes 400.
    ASSERT_TRUE(PumpUntil([&] { return whiteBelowRow(0) > 400; }, 20000));
    EXPECT_NE(Random.RandomState, start);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Unit1Test, RepaintWipesSnowOnlyInItsRegionAndTheFlakesGoOn) {
    Build();
    ShowAndSeed();
    // A tick between the steps below could draw over the three test pixels or move the flakes.
    Form1->Timer1->SetEnabled(false);
    auto& canvas = Form1->Canvas();
    canvas.SetPixel(100, 3, 0xFFFFFF);   // in the black strip above the picture
    canvas.SetPixel(300, 200, 0xFFFFFF); // on the picture's area
    canvas.SetPixel(582, 300, 0xFFFFFF); // right of the picture
    const snow::SnowField flakes = Snow;
    // The region takes in (300, 200) and (582, 300) but not (100, 3).
    Form1->Exposed({250, 150, 590, 350}); // as the window system reports a part it lost
    EXPECT_EQ(canvas.GetPixel(100, 3), 0xFFFFFFu) << "outside the region: kept";
    EXPECT_EQ(canvas.GetPixel(300, 200), Painted(300, 200));
    EXPECT_EQ(canvas.GetPixel(582, 300), 0u);
    EXPECT_EQ(Snow.FlakeX, flakes.FlakeX) << "the flakes keep their places";
}

TEST_F(Unit1Test, SmallerWindowScrollsLargerShowsGround) {
    Build();
    ShowAndSeed();
    auto& window = Form1->Window();
    window.resize(400, 300);
    // The viewport gets narrower than the window once the vertical bar takes its share of the
    // width.
    PumpUntil([&] { return window.viewport()->width() < 400; }, 1000);
    EXPECT_GT(window.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(window.verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(window.horizontalScrollBar()->isVisible());
    // Scrolled to the far right, the client area shows the picture's right part.
    window.horizontalScrollBar()->setValue(window.horizontalScrollBar()->maximum());
    window.verticalScrollBar()->setValue(window.verticalScrollBar()->maximum());
    // Read back after scrolling: canvas pixel (x, 100) then shows client point (x + sx, 100 + sy).
    const int sx = window.horizontalScrollBar()->value();
    const int sy = window.verticalScrollBar()->value();
    int matching = 0;
    for (int x = 0; x < 100; ++x) {
        // The mask drops the top byte, so only the colour is compared. The timer is still running,
        // and up to nine of the hundred pixels may differ, for instance under snow.
        matching += Form1->Canvas().GetPixel(x, 100) == (Painted(x + sx, 100 + sy) & 0xFFFFFFu);
    }
    EXPECT_GT(matching, 90);

    window.resize(700, 560);
    PumpUntil([&] { return window.viewport()->width() == 700; }, 1000);
    EXPECT_EQ(window.horizontalScrollBar()->maximum(), 0) << "bars go when it grows back";
    EXPECT_FALSE(window.verticalScrollBar()->isVisible());
    // Column 650 lies right of the picture and row 500 below it, so both show the black ground.
    EXPECT_EQ(Form1->Canvas().GetPixel(650, 100), 0u);
    EXPECT_EQ(Form1->Canvas().GetPixel(100, 500), 0u);
}

TEST_F(Unit1Test, WithoutAMessageImage1ShowsTheBuiltInPicture) {
    Build();
    // Decoded afresh from the same data and compared pixel by pixel, so even one stray letter
    // pixel would show.
    platform::TPicture builtIn;
    builtIn.ReadData(assets::GreetingPictureData());
    EXPECT_EQ(Form1->Image1->Picture.Bitmap()->pixels, builtIn.Bitmap()->pixels);
}

// The message is part of the picture, so the snow finds its letters as it finds every other
// shape: it piles up on them.
TEST_F(Unit1Test, AMessageIsPartOfThePictureAndCatchesSnow) {
    // Set before Build, so that the form finds the message when it makes its picture.
    SkyMessage = message::ReadMessage("Bonne année !");
    std::set<std::pair<int, int>> letters;
    // Adding 8 turns picture rows into client rows, the reverse of the y - 8 in Painted.
    message::ForEachMessagePixel(SkyMessage, [&](int x, int y) { letters.insert({x, y + 8}); });
    Build();
    Form1->Timer1->SetEnabled(false); // the steps below are the only ones
    ShowAndSeed();
    std::vector<std::pair<int, int>> tops; // letter pixels with sky above them
    for (const auto& [x, y] : letters) {
        ASSERT_EQ(Form1->Canvas().GetPixel(x, y), message::MessageColour) << x << "," << y;
        // A letter pixel counts as a top when the one directly above is not part of a letter: a
        // column of five yields one top, its highest pixel.
        if (!letters.contains({x, y - 1})) {
            tops.emplace_back(x, y);
        }
    }
    for (int tick = 0; tick < 3000; ++tick) {
        // Stepping directly gives an exact number of steps without waiting for the timer.
        movetavro();
    }
    std::size_t snowy = 0;
    for (const auto& [x, y] : tops) {
        // Snow must rest on the letters without overwriting them, so the top keeps its colour and
        // the pixel above may turn white.
        EXPECT_EQ(Form1->Canvas().GetPixel(x, y), message::MessageColour);
        snowy += Form1->Canvas().GetPixel(x, y - 1) == 0xFFFFFFu;
    }
    // About half of them after 3000 steps whatever the seed; holes inside letters take none.
    EXPECT_GT(snowy * 3, tops.size()) << snowy << " of " << tops.size();
}
