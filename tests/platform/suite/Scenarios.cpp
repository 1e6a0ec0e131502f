// SPDX-License-Identifier: MIT
// The greeting on one backend, driven as the person and the system would: one table of
// scenarios that every backend's driver runs alike.
#include "Driver.h"
#include "Unit1.h"
#include "music/MciErrors.h"
#include "platform/ErrorReports.h"
#include "platform/Exceptions.h"
#include "platform/TApplication.h"
#include "platform/TImage.h"
#include "platform/TTimer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <regex>

namespace suite {
namespace {

// What the program did with its tune: opened by name, played, closed (its device destroyed).
struct TuneLog {
    // In the order they happened, which the scenarios check: a full run gives "opened music.mid",
    // "played", "closed".
    std::vector<std::string> events;
};

// Wraps the real device and passes each call on, noting only the playing and the end. It holds the
// log by reference, so the log has to outlive the device.
class LoggedDevice final : public music::MediaDevice {
public:
    LoggedDevice(std::unique_ptr<music::MediaDevice> device, TuneLog& log)
        : device_(std::move(device)), log_(log) {}
    // Destroying the device is what closes the tune, so this entry shows when the program let go
    // of it.
    ~LoggedDevice() override { log_.events.push_back("closed"); }
    LoggedDevice(const LoggedDevice&) = delete;
    LoggedDevice& operator=(const LoggedDevice&) = delete;
    [[nodiscard]] std::int64_t PositionMs() const override { return device_->PositionMs(); }
    [[nodiscard]] std::int64_t LengthMs() const override { return device_->LengthMs(); }
    void SeekToStart() override { device_->SeekToStart(); }
    [[nodiscard]] music::MciCode Play() override {
        log_.events.push_back("played");
        return device_->Play();
    }

private:
    std::unique_ptr<music::MediaDevice> device_;
    TuneLog& log_;
};

class LoggedSystem final : public music::MediaSystem {
public:
    LoggedSystem(std::shared_ptr<music::MediaSystem> system, TuneLog& log)
        : system_(std::move(system)), log_(log) {}
    [[nodiscard]] music::OpenResult Open(const std::string& name,
                                         music::PlaybackEnded ended) override {
        // Noted before the attempt, so an open that fails leaves its entry too.
        log_.events.push_back("opened " + name);
        music::OpenResult opened = system_->Open(name, std::move(ended));
        // A failed open brings no device; its result then goes back untouched, for the program to
        // report the error.
        if (opened.device) {
            opened.device = std::make_unique<LoggedDevice>(std::move(opened.device), log_);
        }
        return opened;
    }

private:
    std::shared_ptr<music::MediaSystem> system_;
    TuneLog& log_;
};

// Timer1's ticks from now on, counted on the way to its handler.
class TickCount {
public:
    TickCount() {
        platform::TTimer& timer = *Form1->Timer1;
        // The present handler is copied into the closure before the new one takes its place, so
        // each tick is counted and then still moves the snow.
        timer.SetOnTimer([this, handler = timer.OnTimer()](platform::TObject* sender) {
            ++ticks;
            handler(sender);
        });
    }
    int ticks = 0;
};

// What the window should show where no snow is: the ground, black, and Image1's picture
// with its top-left corner at (0, 8).
platform::TColor Painted(int x, int y) {
    // The picture's row 0 is shown at y = 8: at y = 7, py is -1 and the ground is expected, while
    // at y = 8 the picture's first row is.
    const platform::TBitmap& picture = *Form1->Image1->Picture.Bitmap();
    const int py = y - 8;
    if (x < 0 || x >= picture.width || py < 0 || py >= picture.height) {
        return platform::clBlack;
    }
    // Only the three colour bytes are kept, so that the result compares equal to a colour read
    // from the screen.
    return picture.Pixel(x, py) & 0xFFFFFFu;
}

constexpr platform::TColor White = 0xFFFFFF;

// What the run's folder holds as music.mid: the program's own tune, no file at all, or a file that
// is not a tune.
enum class Tune { Bundled, Missing, Broken };

// One run of the greeting: its tune folder, what the program did with the tune, its driver.
class GreetingRun {
public:
    GreetingRun(Driver& driven, Tune tune, const std::filesystem::path& folder)
        : driver(driven), folder_(folder) {
        // The folder is emptied first, so that the Missing case really finds nothing there.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        if (tune == Tune::Bundled) {
            std::filesystem::copy_file(TAVRO_BUNDLED_TUNE, folder_ / "music.mid");
        } else if (tune == Tune::Broken) {
            // Starts with the tag of a MIDI file but goes on with plain text where the header's
            // length should be: the file is found, yet cannot be read as a tune.
            std::ofstream(folder_ / "music.mid") << "MThd, or so it says";
        }
    }
    ~GreetingRun() { std::filesystem::remove_all(folder_); }
    GreetingRun(const GreetingRun&) = delete;
    GreetingRun& operator=(const GreetingRun&) = delete;

    // Runs the greeting once and returns its exit code. The media system is wrapped so that what
    // the program does with the tune lands in log, and played is raised before the scenario's own
    // steps, which tells a start that failed from one that reached the window.
    int Start(const std::function<void()>& play) {
        const auto system = driver.SilentTune(folder_);
        return driver.Run(
            [this, system](music::MediaHost) {
                return std::make_shared<LoggedSystem>(system, log);
            },
            [&play, this] {
                played = true;
                play();
            });
    }

    // Held by reference: the driver must outlive the run.
    Driver& driver;
    TuneLog log;
    bool played = false;

private:
    std::filesystem::path folder_;
};

// The start-up failure box: no window under it, the error's class and the program named on
// its first line, then the error's message.
void ExpectStartupFailure(const GreetingRun& run, const std::string& errorClass,
                          std::string message) {
    EXPECT_FALSE(run.played) << "the window is never shown";
    const auto boxes = run.driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, platform::StartupFailureCaption);
    EXPECT_FALSE(boxes[0].overTheWindow);
    // The address differs from run to run, so only its form is checked: eight upper-case
    // hexadecimal digits. The class and the program's name go into the pattern as they are and
    // must hold no character special to a regular expression.
    const std::regex firstLine("Exception " + errorClass + " dans le module " +
                               run.driver.ProgramName() + " \u00e0 [0-9A-F]{8}\\.\n");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(boxes[0].text, first, firstLine)) << boxes[0].text;
    // regex_search would also accept the line further down the text; this ties it to the very
    // start.
    EXPECT_EQ(first.position(), 0);
    // The box ends its message with one full stop: "Pas assez de timers disponibles" is expected
    // with a stop added, a message that has one is expected unchanged. The message must not be
    // empty, since back() reads its last character.
    if (message.back() != '.') {
        message += '.';
    }
    EXPECT_EQ(boxes[0].text.substr(static_cast<std::size_t>(first.length())), message);
}

struct Scenario {
    const char* name;
    Tune tune;
    // A plain function pointer, so a scenario's lambda captures nothing and reaches all it needs
    // through run.
    void (*play)(GreetingRun& run);
};

const Scenario Scenarios[] = {
    {"StartAndTheFirstActivationSeedTheSnowOnce", Tune::Bundled,
     [](GreetingRun& run) {
         // An ASSERT that fails inside play leaves only play: the driver still closes the window,
         // Start returns, and the checks after it go on.
         ASSERT_EQ(run.Start([&run] {
             // Held still from the start: a tick after the seeding would move what is read below.
             Form1->Timer1->SetEnabled(false);
             run.driver.Activate();
             ASSERT_TRUE(Snow.SnowActive);
             // LastFlake is an index, not a count: 150 means 151 flakes, hence the <= in the loop.
             EXPECT_EQ(Snow.LastFlake, 150);
             for (int i = 0; i <= Snow.LastFlake; ++i) {
                 const int x = Snow.FlakeX[i];
                 const int y = Snow.FlakeY[i];
                 const platform::TControlCanvas& surface = Form1->Canvas();
                 EXPECT_TRUE(x >= 0 && x < surface.Width() && y >= 0 && y < surface.Height())
                     << "flake " << i << " at " << x << "," << y << " off the client area";
                 EXPECT_EQ(Painted(x, y), platform::clBlack) << "flake " << i << " on the picture";
             }
             // A copy of the whole field, to compare with after the second activation. The
             // generator's state is compared as well: a single number drawn would change it, even
             // if the flakes came out where they were.
             const snow::SnowField seeded = Snow;
             const auto state = Random.RandomState;
             run.driver.Activate(); // away and back: no second seeding
             EXPECT_EQ(Random.RandomState, state);
             EXPECT_EQ(Snow.FlakeX, seeded.FlakeX);
             EXPECT_EQ(Snow.FlakeY, seeded.FlakeY);
         }),
                   0);
         // Entry 0 is the opening of the tune.
         EXPECT_EQ(run.log.events.at(1), "played") << "the tune starts with the program";
     }},
    {"TicksMoveTheSnowAtAHundredASecond", Tune::Bundled,
     [](GreetingRun& run) {
         ASSERT_EQ(run.Start([&run] {
             run.driver.Activate();
             const ScreenPixels before = run.driver.Screen();
             const TickCount count;
             run.driver.Wait(1000);
             if (run.driver.ExactClock()) {
                 // One tick every 10 ms, so 1000 ms on a clock the driver moves gives exactly 100.
                 EXPECT_EQ(count.ticks, 100);
             } else { // the wall clock's ticks come late under load, never early
                 // The lower bound asks for about a third of the 100 due; the upper one leaves
                 // room for one tick that was already due when the counting began.
                 EXPECT_GE(count.ticks, 34);
                 EXPECT_LE(count.ticks, 101);
             }
             EXPECT_NE(run.driver.Screen().pixels, before.pixels) << "the snow moved on screen";
         }),
                   0);
     }},
    {"TheWindowShowsTheGroundAndThePictureAtZeroEight", Tune::Bundled,
     [](GreetingRun& run) {
         ASSERT_EQ(run.Start([&run] {
             Form1->Timer1->SetEnabled(false); // only the seeded flakes may differ
             run.driver.Activate();
             // Gives the window time to paint the seeded flakes before its pixels are read.
             run.driver.Wait(50);
             const ScreenPixels screen = run.driver.Screen();
             ASSERT_EQ(screen.width, 585);
             ASSERT_EQ(screen.height, 441);
             int wrong = 0;
             int snow = 0;
             for (int y = 0; y < screen.height; ++y) {
                 for (int x = 0; x < screen.width; ++x) {
                     const platform::TColor shown = screen.At(x, y);
                     // Each comparison adds 0 or 1. Where black is expected, a white pixel counts
                     // as snow and a grey one as wrong. White on a white part of the picture
                     // counts as neither, since a flake there could not be told apart.
                     snow += shown == White && Painted(x, y) != White;
                     wrong += shown != Painted(x, y) && shown != White;
                 }
             }
             EXPECT_EQ(wrong, 0);
             // At most 151 and not exactly: two flakes on one pixel would count once.
             EXPECT_LE(snow, 151) << "nothing white but the seeded flakes";
         }),
                   0);
     }},
    {"AHandlersErrorBoxKeepsTheSnowFallingBehindIt", Tune::Bundled,
     [](GreetingRun& run) {
         ASSERT_EQ(run.Start([&run] {
             run.driver.Activate();
             bool boxUp = false;
             bool inHandler = false;
             int failed = 0;
             platform::TTimer failing("Failing");
             failing.SetInterval(10);
             failing.SetOnTimer([&](platform::TObject*) {
                 // The first tick throws and brings up the box. Later ticks throw only while that
                 // box is up, so failed reaches 2 or more, yet nothing is thrown after the box has
                 // gone that could raise another.
                 if (failed > 0 && !boxUp) {
                     return;
                 }
                 ++failed; // while its box is up, the same error again raises no second box
                 inHandler = true;
                 struct Unwound {
                     bool& flag;
                     // Runs as the exception leaves the handler. A box shown from inside the
                     // handler would still find the flag up, which is what the check in
                     // WhileBoxOpen looks for.
                     ~Unwound() { flag = false; }
                 } unwound{inHandler};
                 throw platform::EOutOfResources("Plus rien.");
             });
             int ticksBehind = 0;
             run.driver.WhileBoxOpen([&](const SeenBox&) {
                 EXPECT_FALSE(inHandler) << "shown once the handler has unwound";
                 boxUp = true;
                 const TickCount count;
                 const auto state = Random.RandomState;
                 // Ends at the fifth tick, or after 100 waits of 20 ms, two seconds in all, if the
                 // ticks do not come.
                 for (int wait = 0; wait < 100 && count.ticks < 5; ++wait) {
                     run.driver.Wait(20); // on the wall clock, ticks come late under load
                 }
                 ticksBehind = count.ticks;
                 EXPECT_NE(Random.RandomState, state) << "the snow falls behind the box";
                 boxUp = false;
             });
             // The failing timer first fires some 10 ms into this wait, so the box opens, is read
             // and is answered from inside it.
             run.driver.Wait(300);
             const auto boxes = run.driver.Boxes();
             ASSERT_EQ(boxes.size(), 1u);
             EXPECT_EQ(boxes[0].caption, ApplicationTitle);
             // The message already ends with a full stop and the box adds its own, unlike the
             // start-up failure's box, which adds one only where it is lacking.
             EXPECT_EQ(boxes[0].text, "Plus rien..");
             EXPECT_TRUE(boxes[0].overTheWindow) << "stands over the main window";
             EXPECT_GE(ticksBehind, 5);
             EXPECT_GE(failed, 2) << "the handler failed again while its box was up";
         }),
                   0);
     }},
    {"ClosingEndsWithZeroOnceTheTuneIsClosed", Tune::Bundled,
     [](GreetingRun& run) {
         const int exitCode = run.Start([&run] {
             run.driver.Activate();
             run.driver.Close();
             // Closing only asks the program to end. Right after it, still inside play, the window
             // is up, the program is not terminated and the log holds just "opened" and "played".
             EXPECT_TRUE(run.driver.WindowShown()) << "stays up until the loop takes the quit";
             EXPECT_FALSE(platform::Application->Terminated());
             EXPECT_EQ(run.log.events.size(), 2u) << "the tune is still open";
         });
         EXPECT_EQ(exitCode, 0);
         // "closed" has to be there by the time Start returns: the device is destroyed before the
         // program gives back its exit code.
         EXPECT_EQ(run.log.events,
                   (std::vector<std::string>{"opened music.mid", "played", "closed"}));
         EXPECT_TRUE(run.driver.Boxes().empty());
     }},
    {"AMissingTuneFailsTheStartWithItsBoxAndOne", Tune::Missing,
     [](GreetingRun& run) {
         // Nothing to play: the start fails before there is a window, and ExpectStartupFailure
         // checks that play was never entered.
         EXPECT_EQ(run.Start([] {}), 1);
         ExpectStartupFailure(run, "EMCIDeviceError",
                              music::MciErrorString(music::mci::FileNotFound).value());
     }},
    {"ABrokenTuneFailsTheStartWithItsBoxAndOne", Tune::Broken,
     [](GreetingRun& run) {
         EXPECT_EQ(run.Start([] {}), 1);
         ExpectStartupFailure(run, "EMCIDeviceError",
                              music::MciErrorString(music::mci::InvalidFile).value());
     }},
    {"NoTimerLeftFailsTheStartWithEOutOfResourcesBox", Tune::Bundled,
     [](GreetingRun& run) {
         // Must come before Start, because the program asks for its timer while it starts.
         run.driver.RefuseTimers();
         EXPECT_EQ(run.Start([] {}), 1);
         ExpectStartupFailure(run, "EOutOfResources", "Pas assez de timers disponibles");
     }},
};

class BackendSuite : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        // These are the program's globals and outlive a run within this process. Each scenario
        // starts from fresh ones, or a SnowActive left true by the last could pass for this one's
        // activation.
        Snow = {};
        Random = {};
        SkyMessage = {};
    }
};

TEST_P(BackendSuite, Scenario) {
    // Made before the run and so destroyed after it, as the run refers to it.
    const auto driver = MakeDriver();
    // The random number and the scenario's name keep test programs running side by side out of
    // each other's folders, which matters because a run deletes whatever stands at its path.
    GreetingRun run(
        *driver, GetParam().tune,
        std::filesystem::temp_directory_path() /
            ("tavro-suite-" + std::to_string(std::random_device{}()) + "-" + GetParam().name));
    GetParam().play(run);
}

// The scenario's name becomes part of the test's name, so it has to be unique in the table and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Greeting, BackendSuite, ::testing::ValuesIn(Scenarios),
                         [](const auto& scenario) { return std::string(scenario.param.name); });

} // namespace
} // namespace suite
