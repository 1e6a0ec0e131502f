// SPDX-License-Identifier: MIT
// The tune rendered offline through the player's own synthesis.
#include "music/OfflineRender.h"

#include "MidiBuilder.h"
#include "Synthesis.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "music/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace miditest;

namespace {

double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double{samples[i]} * samples[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

} // namespace

TEST(OfflineRender, TheBundledTuneLastsItsLengthPlusTheTail) {
    const auto read = midi::ReadMidiFile(ReadBytes(BundledTune()));
    ASSERT_TRUE(read.Accepted());
    const std::int64_t lengthMs = read.tune.lengthMs;
    ASSERT_GT(lengthMs, 10000);

    for (const int rate : {48000, 44100}) {
        const music::RenderedAudio audio = music::RenderTuneOffline(BundledTune().string(), rate);
        EXPECT_EQ(audio.sampleRate, rate);
        ASSERT_EQ(audio.channels, 2);
        ASSERT_EQ(audio.samples.size() % 2, 0U);
        const auto frames = static_cast<std::int64_t>(audio.samples.size() / 2);
        EXPECT_GE(frames, lengthMs * rate / 1000) << rate;
        EXPECT_LE(frames, (lengthMs + music::MaxTailMs) * rate / 1000 + 1024) << rate;

        // Sound in every tenth of the tune, in both channels.
        const std::size_t tuneSamples = static_cast<std::size_t>(lengthMs * rate / 1000) * 2;
        for (std::size_t tenth = 0; tenth < 10; ++tenth) {
            const std::size_t from = tuneSamples * tenth / 10;
            EXPECT_GT(Rms(audio.samples, from, from + tuneSamples / 10), 0.003) << tenth;
        }
        std::vector<float> left;
        std::vector<float> right;
        for (std::size_t i = 0; i < tuneSamples; i += 2) {
            left.push_back(audio.samples[i]);
            right.push_back(audio.samples[i + 1]);
        }
        EXPECT_GT(Rms(left, 0, left.size()), 0.01);
        EXPECT_GT(Rms(right, 0, right.size()), 0.01);
    }
}

TEST(OfflineRender, ATuneThatEndsOnHeldNotesStopsAfterTheLongestTail) {
    TempFolder folder;
    // An organ chord never released: it sounds until the tail is cut.
    const auto file = folder.Write(
        "held.mid",
        File(0, 96, {Track({0x00, 0xC0, 0x10, 0x00, 0x90, 0x3C, 0x64, 0x00, 0x40, 0x64}, 0x60)}));
    const music::RenderedAudio audio = music::RenderTuneOffline(file.string(), 48000);
    const auto frames = static_cast<std::int64_t>(audio.samples.size() / 2);
    EXPECT_GE(frames, (500 + music::MaxTailMs) * 48 - 1024);
    EXPECT_LE(frames, (500 + music::MaxTailMs) * 48 + 2048);
}

TEST(OfflineRender, RefusesWhatItCannotRenderWithTheReason) {
    TempFolder folder;
    const auto notMidi = folder.Write("text.mid", {'h', 'e', 'l', 'l', 'o'});
    for (const auto& [path, rate, reason] :
         {std::tuple{(folder.Path() / "absent.mid").string(), 48000, "cannot be read"},
          std::tuple{notMidi.string(), 48000, "not a Standard MIDI File"},
          std::tuple{BundledTune().string(), 0, "sample rate"}}) {
        try {
            (void)music::RenderTuneOffline(path, rate);
            ADD_FAILURE() << path << " rendered";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(reason), std::string::npos) << message;
        }
    }
}
