// The media layer playing for real, into a PulseAudio null sink that the test records.
#include "MidiBuilder.h"
#include "PulseServer.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "music/FluidDevice.h"
#include "music/FluidMediaSystem.h"
#include "music/TMediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace miditest;
using music::TMediaPlayer;
using music::TMPNotifyValues;

namespace {

constexpr int SamplesPerMs = 44;
// FluidSynth's default gain puts one piano note near 1000 of 32767; the silent sink gives 0.
constexpr int Audible = 300;
constexpr int Silent = 30;

// Lets the loop run for ms, or until done says so.
template <class Done> void RunLoop(int ms, Done done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void RunLoop(int ms) {
    RunLoop(ms, [] { return false; });
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

// Held notes of an organ, which does not fade by itself.
Bytes HeldOrgan(std::uint8_t quarters) {
    Bytes events{0x00, 0xC0, 0x10, 0x00, 0x90, 0x3C, 0x64, 0x00, 0x40, 0x64, 0x00, 0x43, 0x64};
    for (std::uint8_t i = 0; i < quarters; ++i) {
        Append(events, {0x60, 0xA0, 0x3C, 0x10}); // a quarter later: aftertouch, no new note
    }
    Append(events, {0x00, 0x80, 0x3C, 0x40});
    return File(0, 96, {Track(events)});
}

struct SoundServerTest : testing::Test {
    PulseServer server;
    TempFolder folder;
    music::FluidConfig config;

    void SetUp() override {
        ASSERT_TRUE(server.Running()) << "pulseaudio did not start (scripts/install-deps)";
        config.mediaFolders = std::vector<std::filesystem::path>{folder.Path()};
        config.audioDrivers = std::vector<std::string>{"pulseaudio"};
    }

    std::unique_ptr<TMediaPlayer> Opened(const Bytes& tune) {
        folder.Write("music.mid", tune);
        auto player = std::make_unique<TMediaPlayer>(
            "MediaPlayer1", std::make_shared<music::FluidMediaSystem>(config));
        player->FileName = "music.mid";
        player->Open();
        return player;
    }
};

} // namespace

TEST_F(SoundServerTest, PlaysOnceToItsEndAndStaysSilent) {
    SinkRecorder recorder; // also keeps the idle sink from answering a new stream late
    ASSERT_TRUE(recorder.WaitUntilRecording());
    const auto player = Opened(ShortTune(96)); // half a second
    int notices = 0;
    player->OnNotify = [&](platform::TObject*) { ++notices; };

    player->Play();
    ASSERT_EQ(player->Error(), music::mci::Ok);
    RunLoop(10000, [&] { return notices > 0; });
    ASSERT_EQ(player->NotifyValue(), TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(player->Position(), player->Length());
    EXPECT_EQ(player->Length(), 500);

    RunLoop(3000);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(player->Position(), player->Length());
    const auto samples = recorder.Stop();
    ASSERT_GT(samples.size(), std::size_t{2000 * SamplesPerMs});
    EXPECT_GT(Peak(samples, 0, samples.size()), Audible) << "no sound reached the sink";
    // Nothing starts again: the last second and a half is silence.
    EXPECT_LT(Peak(samples, samples.size() - 1500 * SamplesPerMs, samples.size()), Silent);
}

TEST_F(SoundServerTest, CloseStopsTheSoundAtOnce) {
    SinkRecorder recorder;
    ASSERT_TRUE(recorder.WaitUntilRecording());
    const auto player = Opened(HeldOrgan(16)); // eight seconds
    player->Play();
    ASSERT_EQ(player->Error(), music::mci::Ok);
    RunLoop(1500);
    EXPECT_GT(player->Position(), 0);
    player->Close();
    RunLoop(1000);
    const auto samples = recorder.Stop();
    ASSERT_GT(samples.size(), std::size_t{2000 * SamplesPerMs});
    EXPECT_GT(Peak(samples, 0, samples.size() - 1000 * SamplesPerMs), Audible);
    EXPECT_LT(Peak(samples, samples.size() - 700 * SamplesPerMs, samples.size()), Silent);
    EXPECT_FALSE(player->NotifyValue() == TMPNotifyValues::nvSuccessful);
}

TEST_F(SoundServerTest, TheSoundFontLoadsOnceTheOutputIsOpen) {
    folder.Write("music.mid", ShortTune());
    music::FluidMediaSystem system(config);
    const music::OpenResult opened = system.Open("music.mid", [](TMPNotifyValues) {});
    ASSERT_EQ(opened.code, music::mci::Ok);
    const auto& device = dynamic_cast<const music::FluidDevice&>(*opened.device);
    EXPECT_FALSE(device.HasSoundFont());
    EXPECT_EQ(opened.device->Play(), music::mci::Ok);
    EXPECT_TRUE(device.HasSoundFont());
}

TEST_F(SoundServerTest, ASoundFontThatFailsToLoadIsASilentRefusedStart) {
    const std::string headerOnly = folder.Write("header-only.sf2", SoundFontHeaderOnly());
    config.soundFonts = std::vector<std::string>{headerOnly};
    const auto player = Opened(ShortTune());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(player->Play());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(player->Error(), music::mci::NoDeviceForExtension);
    EXPECT_TRUE(player->IsOpen());
    RunLoop(500);
    EXPECT_FALSE(player->NotifyValue().has_value());

    // The next installed one serves instead.
    config.soundFonts =
        std::vector<std::string>{headerOnly, "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    const auto served = Opened(ShortTune());
    served->Play();
    EXPECT_EQ(served->Error(), music::mci::Ok);
}
