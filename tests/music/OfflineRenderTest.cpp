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
#include <cstdio>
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

namespace {

// A woodblock's knock (a note of 125 ms) on a channel with the given effect sends, then 2.6 s of
// nothing: the knock itself is short and centred, so a long tail or a difference between the
// two sides is the effects'.
Bytes StaccatoNote(std::uint8_t reverbSend, std::uint8_t chorusSend) {
    Bytes events{0x00};
    Append(events, Tempo(2'000'000)); // 20.8 ms a tick
    Append(events, {0x00, 0xB0, 91, reverbSend, 0x00, 0xB0, 93, chorusSend, 0x00, 0xC0, 115});
    Append(events, {0x00, 0x90, 0x48, 0x64, 6, 0x80, 0x48, 0x40});
    return File(0, 96, {Track(events, 125)});
}

struct SentNote {
    double tailRms = 0.0;        // from 0.15 s to 1.15 s after the release
    double sideDifference = 0.0; // RMS of left minus right while the note sounds
};

SentNote Render(const TempFolder& folder, std::uint8_t reverbSend, std::uint8_t chorusSend) {
    const auto file = folder.Write("sent.mid", StaccatoNote(reverbSend, chorusSend));
    const music::RenderedAudio audio = music::RenderTuneOffline(file.string(), 48000);
    std::vector<float> samples = audio.samples;
    constexpr std::size_t SamplesPerMs = 2 * 48;
    samples.resize(std::max(samples.size(), 1500 * SamplesPerMs), 0.0F);
    std::vector<float> difference;
    for (std::size_t i = 0; i < 125 * SamplesPerMs; i += 2) {
        difference.push_back(samples[i] - samples[i + 1]);
    }
    return {Rms(samples, 275 * SamplesPerMs, 1275 * SamplesPerMs),
            Rms(difference, 0, difference.size())};
}

} // namespace

// The player honours each channel's effect sends, as FluidSynth's defaults do.
TEST(OfflineRender, EffectSendsAreHeard) {
    const TempFolder folder;
    const SentNote dry = Render(folder, 0, 0);
    const SentNote reverb = Render(folder, 127, 0);
    const SentNote chorus = Render(folder, 0, 127);
    std::printf("tail RMS: dry %.6f, reverb %.6f; left-right RMS: dry %.6f, chorus %.6f\n",
                dry.tailRms, reverb.tailRms, dry.sideDifference, chorus.sideDifference);
    // The SoundFont sends a little of its own, so the dry knock has a faint tail too.
    EXPECT_GT(reverb.tailRms, 2 * dry.tailRms);
    // A centred knock is nearly the same on both sides until the chorus spreads it.
    EXPECT_GT(chorus.sideDifference, 5 * dry.sideDifference);
}
