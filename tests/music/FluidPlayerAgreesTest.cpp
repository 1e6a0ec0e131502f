// SPDX-License-Identifier: MIT
// FluidSynth's own player, rendering without sound, as an independent measure of a tune's
// length; and proof that what we hand it is what we read.
#include "FluidHandles.h"
#include "FluidImage.h"
#include "MidiBuilder.h"
#include "TestFiles.h"
#include "music/MidiFile.h"

#include <gtest/gtest.h>
#include <optional>

using namespace miditest;

namespace {

// Measures tunes twice, with the project's reader and with FluidSynth's player, and requires the
// lengths to agree within a few milliseconds. FluidMsForFile reads the bytes, gives FluidMsUntil a
// copy that FluidSynth can read, and hands the tune back for its own length. FluidMsUntil renders
// block after block until the tick callback sees the last tick, then converts the frames into time
// with this rate, which is FluidSynth's default and must match the synth's.
constexpr double SampleRate = 44100.0;

struct LastTickWatch {
    int lastTick = 0;
    bool reached = false;
};

int WatchTick(void* data, int tick) {
    auto& watch = *static_cast<LastTickWatch*>(data);
    // Once set, reached stays true, and >= also accepts a tick beyond the last one.
    watch.reached = watch.reached || tick >= watch.lastTick;
    return FLUID_OK;
}

// Milliseconds of rendered sound until FluidSynth's player reaches lastTick, or nothing.
std::optional<double> FluidMsUntil(const music::FluidImage& image, std::uint32_t lastTick) {
    using music::FluidPtr;
    // The synth uses the settings and the player uses the synth, so this order of declaration
    // makes them go in reverse, the player first.
    FluidPtr<fluid_settings_t> settings(new_fluid_settings());
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    FluidPtr<fluid_synth_t> synth(new_fluid_synth(settings.get()));
    FluidPtr<fluid_player_t> player(new_fluid_player(synth.get()));
    fluid_player_add_mem(player.get(), image.bytes.data(), image.bytes.size());
    // An external tempo takes the place of the file's tempo events, so it is set only when the
    // image carries a fixed one.
    if (image.fixedMicrosPerQuarter) {
        fluid_player_set_tempo(player.get(), FLUID_PLAYER_TEMPO_EXTERNAL_MIDI,
                               *image.fixedMicrosPerQuarter);
    }
    LastTickWatch watch{static_cast<int>(lastTick)};
    fluid_player_set_tick_callback(player.get(), WatchTick, &watch);
    fluid_player_play(player.get());
    constexpr int Block = 64;
    float left[Block];
    float right[Block];
    long frames = 0;
    // The status check ends the loop when the player finishes before the last tick; the result is
    // then empty.
    while (!watch.reached && fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) {
        // There is no audio driver, so rendering is what moves the player on. A block of 64 frames
        // lasts about 1.45 ms, which limits how finely the end can be timed.
        fluid_synth_write_float(synth.get(), Block, left, 0, 1, right, 0, 1);
        frames += Block;
    }
    if (!watch.reached) {
        return std::nullopt;
    }
    return static_cast<double>(frames) * 1000.0 / SampleRate;
}

std::optional<double> FluidMsForFile(const Bytes& bytes, midi::MidiTune& tune) {
    const auto read = midi::ReadMidiFile(bytes);
    if (!read.Accepted()) {
        return std::nullopt;
    }
    tune = read.tune;
    // The temporary copy lives until this whole expression ends, and so throughout the rendering.
    return FluidMsUntil(music::FluidReadableCopy(bytes, tune), tune.endTick);
}

// One render block and FluidSynth's rounding of ticks.
constexpr double ToleranceMs = 5.0;

} // namespace

TEST(FluidPlayerAgrees, OnEveryOpenMsxLength) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(OpenMsxFolder())) {
        if (entry.path().extension() != ".mid") {
            continue;
        }
        ++files;
        midi::MidiTune tune;
        const auto fluidMs = FluidMsForFile(ReadBytes(entry.path()), tune);
        ASSERT_TRUE(fluidMs) << entry.path();
        EXPECT_NEAR(*fluidMs, static_cast<double>(tune.lengthMs), ToleranceMs) << entry.path();
    }
    // Keeps the test from passing on a folder with few or no tunes.
    EXPECT_GE(files, 20);
}

TEST(FluidPlayerAgrees, OnWhatOnlyOurReaderTakes) {
    // The header has two bytes more than usual and 96 ticks to the quarter. The first 96 ticks
    // take 500 ms at the default tempo; the remaining 31 of 127 run at 250 ms a quarter, about
    // 80.7 ms, which is cut to 80.
    Bytes longHeader = Chunk("MThd", {0, 1, 0, 2, 0, 96, 0xAA, 0xBB});
    Append(longHeader, Chunk("XFIH", {1, 2, 3}));
    Bytes tempoTrack{0x60};
    Append(tempoTrack, Tempo(250000));
    Append(longHeader, Track(tempoTrack));
    Append(longHeader, Track({0x00, 0x90, 0x3C, 0x64}, 0x7F));

    // 0xE7 is -25, for 25 frames a second, and 0x28 is 40 ticks a frame, so 1000 ticks last 1000
    // ms. The tempo event must not change that.
    const Bytes smpte25 = File(0, 0xE728,
                               {Track({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x87, 0x68, 0x90,
                                       0x3C, 0x64})}); // 1000 ticks
    // 0xE3 is -29, for 29.97 frames a second, with 10 ticks a frame. The delay 0x82 0x2C is 2 *
    // 128 + 44 = 300 ticks, or 30 frames, which last 1001 ms.
    const Bytes smpteDrop = File(0, 0xE30A, {Track({0x82, 0x2C, 0x90, 0x3C, 0x64})});

    for (const auto& [what, file, lengthMs] :
         {std::tuple{"long header, foreign chunk", longHeader, std::int64_t{500 + 80}},
          std::tuple{"SMPTE 25 fps with a tempo event", smpte25, std::int64_t{1000}},
          std::tuple{"SMPTE 29.97 fps", smpteDrop, std::int64_t{1001}}}) {
        midi::MidiTune tune;
        const auto fluidMs = FluidMsForFile(file, tune);
        ASSERT_TRUE(fluidMs) << what;
        EXPECT_EQ(tune.lengthMs, lengthMs) << what;
        EXPECT_NEAR(*fluidMs, static_cast<double>(lengthMs), ToleranceMs) << what;
    }
}
