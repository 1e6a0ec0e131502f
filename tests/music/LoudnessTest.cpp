// SPDX-License-Identifier: MIT
// How loud the bundled tune sounds through the player's own synthesis, by EBU R128.
#include "TestFiles.h"
#include "music/OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ebur128.h>
#include <gtest/gtest.h>
#include <memory>

using namespace miditest;

namespace {

// Renders the bundled tune to memory at two sample rates and meters the samples with libebur128.
// Measure feeds the whole rendering to the meter before asking for any result, then takes the
// loudness and true peak from it and finds the sample peak on its own. The test holds the loudness
// within a range and both peaks below a ceiling.
struct Loudness {
    double integratedLufs = 0.0;
    double truePeakDb = 0.0;
    float samplePeak = 0.0F;
};

struct MeterDeleter {
    // ebur128_destroy wants the address of the pointer, which the by-value parameter provides.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

Loudness Measure(const music::RenderedAudio& audio) {
    const std::unique_ptr<ebur128_state, MeterDeleter> meter(ebur128_init(
        static_cast<unsigned>(audio.channels), static_cast<unsigned long>(audio.sampleRate),
        EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    EXPECT_NE(meter, nullptr);
    // ASSERT cannot be used in a function that returns a value. The zeros returned here also fail
    // the upper loudness limit.
    if (!meter) {
        return {};
    }
    // Samples of all channels are interleaved, so 48000 stereo values make 24000 frames.
    const std::size_t frames = audio.samples.size() / static_cast<std::size_t>(audio.channels);
    EXPECT_EQ(ebur128_add_frames_float(meter.get(), audio.samples.data(), frames), EBUR128_SUCCESS);
    Loudness loudness;
    EXPECT_EQ(ebur128_loudness_global(meter.get(), &loudness.integratedLufs), EBUR128_SUCCESS);
    double truePeak = 0.0;
    for (int channel = 0; channel < audio.channels; ++channel) {
        double peak = 0.0;
        EXPECT_EQ(ebur128_true_peak(meter.get(), static_cast<unsigned>(channel), &peak),
                  EBUR128_SUCCESS);
        truePeak = std::max(truePeak, peak);
    }
    // Converts the highest channel peak to decibels: 1.0 gives 0 dB and 0.5 about -6.
    loudness.truePeakDb = 20.0 * std::log10(truePeak);
    for (const float sample : audio.samples) {
        loudness.samplePeak = std::max(loudness.samplePeak, std::fabs(sample));
    }
    return loudness;
}

} // namespace

TEST(Loudness, TheBundledTuneSoundsAtOrdinaryDesktopLoudnessWithoutClipping) {
    for (const int rate : {48000, 44100}) {
        const Loudness loudness = Measure(music::RenderTuneOffline(BundledTune().string(), rate));
        RecordProperty("integrated_lufs_" + std::to_string(rate),
                       std::to_string(loudness.integratedLufs));
        std::printf("%d Hz: %.2f LUFS, true peak %.2f dBTP, sample peak %.4f\n", rate,
                    loudness.integratedLufs, loudness.truePeakDb, loudness.samplePeak);
        EXPECT_GE(loudness.integratedLufs, -18.0) << rate;
        EXPECT_LE(loudness.integratedLufs, -16.0) << rate;
        // The true peak estimates the wave between samples and can exceed the sample peak, so it
        // has its own limit.
        EXPECT_LE(loudness.truePeakDb, -1.0) << rate;
        EXPECT_LT(loudness.samplePeak, 1.0F) << rate;
    }
}
