// SPDX-License-Identifier: MIT
// The media layer playing for real, into a PulseAudio null sink that the test records.
#include "MidiBuilder.h"
#include "PulseServer.h"
#include "QtPost.h"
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

    // tune empty: the music.mid already written.
    std::unique_ptr<TMediaPlayer> Opened(const Bytes& tune) {
        if (!tune.empty()) {
            folder.Write("music.mid", tune);
        }
        auto player = std::make_unique<TMediaPlayer>(
            "MediaPlayer1", std::make_shared<music::FluidMediaSystem>(config, miditest::TestHost()),
            miditest::PostToQt);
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
    music::FluidMediaSystem system(config, miditest::TestHost());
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

// The stream plays at the rate of the sink, whatever the server's default sample
// specification (44.1 kHz here), and says whose it is.
TEST(SoundServerStream, PlaysAtTheSinksRateNamedForTheGreeting) {
    // A sink faster than FluidSynth synthesises gets the usual rate, which the server takes.
    for (const auto& [sinkRate, rate] :
         {std::pair{48000, 48000}, std::pair{44100, 44100}, std::pair{192000, 48000}}) {
        const PulseServer server(sinkRate);
        ASSERT_TRUE(server.Running());
        TempFolder folder;
        folder.Write("music.mid", HeldOrgan(8));
        music::FluidConfig config;
        config.mediaFolders = std::vector<std::filesystem::path>{folder.Path()};
        TMediaPlayer player("MediaPlayer1",
                            std::make_shared<music::FluidMediaSystem>(config, miditest::TestHost()),
                            miditest::PostToQt);
        player.FileName = "music.mid";
        player.Open();
        player.Play();
        ASSERT_EQ(player.Error(), music::mci::Ok);
        std::string streams;
        RunLoop(5000, [&] {
            streams = SinkInputs();
            return !streams.empty();
        });
        EXPECT_NE(streams.find("float32le 2ch " + std::to_string(rate) + "Hz"), std::string::npos)
            << streams;
        const std::string named =
            "application.name = \"" + miditest::TestHost().applicationName + "\"";
        for (const std::string& property :
             {named, std::string("application.icon_name = \"tavro\""),
              std::string("application.id = \"tavro\""), std::string("media.role = \"music\""),
              std::string("media.name = \"music.mid\"")}) {
            EXPECT_NE(streams.find(property), std::string::npos) << property << "\n" << streams;
        }
        if (sinkRate == rate) {
            EXPECT_NE(streams.find("Resample method: copy"), std::string::npos) << streams;
        }
    }
}

TEST_F(SoundServerTest, TheOutputIsReleasedOnceTheTailHasDiedAway) {
    folder.Write("music.mid", ShortTune(96));
    music::FluidMediaSystem system(config, miditest::TestHost());
    int notices = 0;
    const music::OpenResult opened = system.Open("music.mid", [&](TMPNotifyValues) { ++notices; });
    ASSERT_EQ(opened.code, music::mci::Ok);
    const auto& device = dynamic_cast<const music::FluidDevice&>(*opened.device);
    ASSERT_EQ(opened.device->Play(), music::mci::Ok);
    EXPECT_TRUE(device.HasOutput());
    RunLoop(10000, [&] { return !device.HasOutput(); });
    EXPECT_FALSE(device.HasOutput());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(opened.device->PositionMs(), 500);
    RunLoop(300);
    EXPECT_EQ(SinkInputs(), "") << "the stream stays on the server";

    // A later play opens it again, from the start.
    opened.device->SeekToStart();
    ASSERT_EQ(opened.device->Play(), music::mci::Ok);
    EXPECT_TRUE(device.HasSoundFont());
    RunLoop(10000, [&] { return notices == 2; });
    EXPECT_EQ(notices, 2);
}

// Valid but hostile: 16 MB of note-ons, all at the first tick, which FluidSynth takes more
// than a minute to play. The close neither waits for that nor lets it print anything.
TEST_F(SoundServerTest, TheCloseComesAtOnceOnADenseTuneAndNothingIsPrinted) {
    Bytes events{0x00, 0x90, 0x3C, 0x64};
    while (events.size() < (16u << 20) - 64) {
        const auto key = static_cast<std::uint8_t>(24 + events.size() % 80);
        Append(events, {0x00, key, 0x64});
    }
    folder.Write("music.mid", File(0, 96, {Track(events, 0x60)}));
    testing::internal::CaptureStderr();
    auto player = Opened({});
    player->Play();
    ASSERT_EQ(player->Error(), music::mci::Ok);
    RunLoop(1500);
    QElapsedTimer clock;
    clock.start();
    player.reset();
    const auto closeMs = clock.elapsed();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Far beyond the target of a few tenths, far below the minute the render would take.
    EXPECT_LT(closeMs, 2000);
    RecordProperty("close_ms", static_cast<int>(closeMs));
}

TEST_F(SoundServerTest, AServerThatGoesAwayMidTuneEndsTheRunAsAFailureSilently) {
    testing::internal::CaptureStderr();
    const auto player = Opened(HeldOrgan(16)); // eight seconds
    player->Play();
    ASSERT_EQ(player->Error(), music::mci::Ok);
    RunLoop(1500);
    server.Stop();
    RunLoop(3000, [&] { return player->NotifyValue().has_value(); });
    EXPECT_EQ(player->NotifyValue(), TMPNotifyValues::nvFailure);
    EXPECT_LT(player->Position(), player->Length());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
