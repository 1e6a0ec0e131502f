// SPDX-License-Identifier: MIT
// The real greeting on the headless backend, as the tools run it: its start-up, its tune, the
// first activation's seeding, the ticks on the caller's clock, and its start-up failures.
#include "HeadlessGreeting.h"

#include "Unit1.h"
#include "assets/Assets.h"
#include "message/Message.h"
#include "music/MciErrors.h"
#include "platform/ClassRegistry.h"
#include "platform/ErrorReports.h"
#include "platform/TApplication.h"
#include "platform/TImage.h"
#include "platform/graphics/TPicture.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// What the program asked of its media system, and when on the headless clock.
struct MediaLog {
    std::vector<std::string> opened;
    std::vector<std::uint64_t> playedAt;
    // Starts true, so a later false can only come from a Play call that found no window shown; a
    // tune that never played leaves it true.
    bool shownWhenPlayed = true;
    // Any value but Ok makes every Open fail with that code.
    music::MciCode refuse = music::mci::Ok;
};

// Keeps only a reference to the log, so the log must outlive every device and system made from it.
class LoggedDevice final : public music::MediaDevice {
public:
    explicit LoggedDevice(MediaLog& log) : log_(log) {}
    [[nodiscard]] std::int64_t PositionMs() const override { return 0; }
    [[nodiscard]] std::int64_t LengthMs() const override { return 1000; }
    void SeekToStart() override {}
    [[nodiscard]] music::MciCode Play() override {
        log_.playedAt.push_back(platform::headless::State().now);
        // The empty test comes first because front() on an empty list is undefined; a tune played
        // before any window exists thus counts as not shown. A later Play overwrites the answer.
        log_.shownWhenPlayed = !platform::headless::State().windows.empty() &&
                               platform::headless::State().windows.front()->shown;
        return music::mci::Ok;
    }

private:
    MediaLog& log_;
};

class LoggedSystem final : public music::MediaSystem {
public:
    explicit LoggedSystem(MediaLog& log) : log_(log) {}
    [[nodiscard]] music::OpenResult Open(const std::string& name, music::PlaybackEnded) override {
        // Logged before the refusal is looked at, so a name whose opening fails is listed too.
        log_.opened.push_back(name);
        if (log_.refuse != music::mci::Ok) {
            return {log_.refuse, 0, nullptr};
        }
        return {music::mci::Ok, 1, std::make_unique<LoggedDevice>(log_)};
    }

private:
    MediaLog& log_;
};

class HeadlessGreetingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Snow and Random are globals that outlive a test, so they are put back to their defaults
        // along with the headless state; otherwise SnowActive could still be true from the test
        // before.
        platform::headless::Reset();
        Snow = {};
        Random = {};
    }

    // The media factory captures this fixture, so the result must not be run after the test ends.
    // The fixed seed makes each run draw the same snow; a test that wants something else changes
    // the returned value before running it.
    HeadlessGreeting Greeting(std::function<void()> running) {
        return {"greeting_tests",
                [this](music::MediaHost) { return std::make_shared<LoggedSystem>(media); }, true,
                std::move(running), GreetingRun{.seed = 4242}};
    }

    // Reads Form1's canvas, so it is for use inside the running callback, while the window exists.
    // It counts the white of the picture as well as the snow, so an exact claim about flakes needs
    // an earlier count to compare with.
    static int WhitePixels() {
        const platform::TControlCanvas& canvas = Form1->Canvas();
        int white = 0;
        for (int y = 0; y < canvas.Height(); ++y) {
            for (int x = 0; x < canvas.Width(); ++x) {
                white += canvas.GetPixel(x, y) == 0xFFFFFFu;
            }
        }
        return white;
    }

    MediaLog media;
};

// The pattern ends with the newline, so the length of the match is where the message itself begins
// in the box's text. Group 1 is the exception's class name.
const std::regex StartupBoxFirstLine(
    "Exception ([A-Za-z]+) dans le module greeting_tests \u00e0 [0-9A-F]{8}\\.\n");

} // namespace

TEST_F(HeadlessGreetingTest, StartsAsTheDesktopDoesAndTheFirstShowingSeedsOnce) {
    bool ran = false;
    const auto failure = RunHeadless(Greeting([&] {
        // Checked after the run: if the callback were never called, the expectations inside it
        // would be skipped in silence.
        ran = true;
        EXPECT_EQ(platform::headless::State().title, ApplicationTitle);
        EXPECT_FALSE(platform::headless::State().icon.empty());
        EXPECT_EQ(platform::headless::State().now, 0u) << "seeded inside the showing";
        // A failed ASSERT leaves only this lambda; the checks after RunHeadless still run.
        ASSERT_TRUE(Snow.SnowActive);
        for (int i = 0; i <= Snow.LastFlake; ++i) {
            EXPECT_EQ(Form1->Canvas().GetPixel(Snow.FlakeX[i], Snow.FlakeY[i]), 0xFFFFFFu)
                << "flake " << i << " is drawn where it was seeded";
        }
        // A copy, because Snow itself would change if the second activation seeded again.
        const snow::SnowField seeded = Snow;
        platform::headless::Activate(Form1->Window());
        EXPECT_EQ(Snow.FlakeX, seeded.FlakeX) << "a later activation seeds nothing";

        // Every tick draws from the generator to drift the flakes, so its state tells whether a
        // tick has run: unchanged after 9 ms, changed after 9 + 1 = 10 ms.
        const auto before = Random.RandomState;
        platform::headless::Advance(9);
        EXPECT_EQ(Random.RandomState, before) << "Timer1's first tick is 10 ms on";
        platform::headless::Advance(1);
        EXPECT_NE(Random.RandomState, before);
        // 2000 ticks of 10 ms after the 10 ms already gone: 10 + 20000 = 20010.
        AdvanceTicks(2000);
        EXPECT_EQ(platform::headless::State().now, 20010u);
        EXPECT_GT(WhitePixels(), 1000) << "snow has settled";
    }));
    // The failure text is read only when the expectation fails, which is when there is one.
    EXPECT_FALSE(failure) << *failure;
    EXPECT_TRUE(ran);
    EXPECT_EQ(media.opened, (std::vector<std::string>{"music.mid"}));
    EXPECT_EQ(media.playedAt, (std::vector<std::uint64_t>{0})) << "played once, at once";
    EXPECT_FALSE(media.shownWhenPlayed) << "by FormCreate, before the showing";
    EXPECT_TRUE(platform::headless::State().boxes.empty());
    EXPECT_TRUE(platform::headless::State().windows.empty()) << "the ending destroyed the window";
}

// Each run is made as its value asks, whatever an earlier run asked.
TEST_F(HeadlessGreetingTest, TheRunsSeedAndMessageMakeForm1AndGoWithTheRun) {
    // Runs one greeting and hands back copies of its flakes and picture, taken inside the callback
    // because the window is destroyed when the run ends.
    const auto seeded = [this](const GreetingRun& run) {
        HeadlessGreeting greeting = Greeting([] {});
        greeting.run = run;
        snow::SnowField flakes;
        std::vector<std::uint32_t> picture;
        greeting.running = [&] {
            flakes = Snow;
            picture = Form1->Image1->Picture.Bitmap()->pixels;
        };
        EXPECT_FALSE(RunHeadless(greeting));
        return std::pair(flakes, picture);
    };
    const GreetingRun asked{.seed = 7, .message = message::ReadMessage("Bonne ann\u00e9e !")};
    const auto [first, withMessage] = seeded(asked);
    const auto [again, sameMessage] = seeded(asked);
    EXPECT_EQ(first.FlakeX, again.FlakeX) << "the same seed, the same snow";
    EXPECT_EQ(first.FlakeY, again.FlakeY);
    EXPECT_EQ(withMessage, sameMessage);

    // Run after the two with a message, so that a seed or message left behind by them would show
    // here.
    const auto [clocked, plain] = seeded({});
    platform::TPicture builtIn;
    builtIn.ReadData(assets::GreetingPictureData());
    EXPECT_EQ(plain, builtIn.Bitmap()->pixels) << "no message left from the run before";
    // Without this, the two equal pictures above would also pass if the message were never drawn.
    EXPECT_NE(withMessage, plain);
    EXPECT_FALSE(Random.FixedSeed) << "a run without a seed starts at the clock";
}

TEST_F(HeadlessGreetingTest, WithoutTheFocusNothingFallsUntilTheWindowIsFirstActivated) {
    HeadlessGreeting greeting = Greeting([] {
        AdvanceTicks(50);
        EXPECT_FALSE(Snow.SnowActive);
        // The baseline holds the white already painted. Seeding places flakes only on black
        // pixels, so each one drawn afterwards can only raise the count.
        const int painted = WhitePixels();
        platform::headless::Activate(Form1->Window());
        EXPECT_TRUE(Snow.SnowActive) << "seeded on the painted ground and picture";
        EXPECT_GT(WhitePixels(), painted);
    });
    greeting.activated = false;
    EXPECT_FALSE(RunHeadless(greeting));
}

TEST_F(HeadlessGreetingTest, ATuneThatCannotOpenEndsTheStartWithItsBoxWordForWord) {
    media.refuse = music::mci::FileNotFound;
    bool ran = false;
    const auto failure = RunHeadless(Greeting([&ran] { ran = true; }));
    // An ASSERT, since the text is dereferenced below.
    ASSERT_TRUE(failure);
    EXPECT_FALSE(ran) << "the window is never shown";
    std::smatch first;
    ASSERT_TRUE(std::regex_search(*failure, first, StartupBoxFirstLine)) << *failure;
    // regex_search accepts a match anywhere, so the start is checked apart; the substr below
    // relies on it.
    EXPECT_EQ(first.position(), 0);
    EXPECT_EQ(first[1], "EMCIDeviceError");
    const std::string message = music::MciErrorString(music::mci::FileNotFound).value();
    // The box ends with exactly one full stop: it is added only where the system's text has none.
    EXPECT_EQ(failure->substr(static_cast<std::size_t>(first.length())),
              message.back() == '.' ? message : message + ".");
    const auto& boxes = platform::headless::State().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, platform::StartupFailureCaption);
    EXPECT_EQ(boxes[0].owner, nullptr);
}

namespace {

// Form1 with a description whose activation handler is misspelt.
class MisspeltForm1 : public TForm1 {
protected:
    // Built once, on the first call, and static because a reference to it is returned. Everything
    // but the OnActivate handler stays as Form1 has it.
    [[nodiscard]] const platform::FormDescription& Description() const override {
        static const platform::FormDescription misspelt = [] {
            platform::FormDescription copy = Form1Description();
            for (auto& property : copy.properties) {
                if (property.name == "OnActivate") {
                    property.value = platform::HandlerName{"initavro"};
                }
            }
            return copy;
        }();
        return misspelt;
    }
};

} // namespace

TEST_F(HeadlessGreetingTest, AMisspeltHandlerNameFailsTheStartWithItsBox) {
    MisspeltForm1* form = nullptr;
    const int exitCode = platform::RunProgram("greeting_tests", [&form, this] {
        // Registered before the form is created, so that the misspelt name is the only thing left
        // to fail.
        RegisterMediaPlayer(
            [this](music::MediaHost) { return std::make_shared<LoggedSystem>(media); });
        platform::Application->CreateForm(form);
    });
    EXPECT_EQ(exitCode, 1);
    // The exception leaves CreateForm before the caller's pointer is set.
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(media.opened.empty()) << "failed while the description was read";
    const auto& boxes = platform::headless::State().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    std::smatch first;
    ASSERT_TRUE(std::regex_search(boxes[0].text, first, StartupBoxFirstLine)) << boxes[0].text;
    EXPECT_EQ(first[1], "EReadError");
    EXPECT_EQ(boxes[0].text.substr(static_cast<std::size_t>(first.length())),
              "M\u00e9thode initavro introuvable.");
}
