// SPDX-License-Identifier: MIT
#include "Synthesis.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// Puts the bundled tune, its effects included, near -17 LUFS with its peaks below -1 dBTP;
// other files keep it.
constexpr double Gain = 0.55;
// Below this the tail is inaudible: -80 dBFS.
constexpr float SilentLevel = 1e-4F;

} // namespace

FluidPartsResult MakeFluidParts(const FluidImage& tune, int sampleRate) {
    FluidPartsResult result;
    FluidParts& parts = result.parts;
    parts.settings.reset(new_fluid_settings());
    if (!parts.settings) {
        return {mci::OutOfMemory, {}};
    }
    fluid_settings_setint(parts.settings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(parts.settings.get(), "synth.sample-rate", sampleRate);
    fluid_settings_setnum(parts.settings.get(), "synth.gain", Gain);
    // Reverb, chorus and four-point interpolation stay as FluidSynth has them: the effect
    // sends of each channel are part of the file's sound (bench/music has what they cost).
    parts.synth.reset(new_fluid_synth(parts.settings.get()));
    if (!parts.synth) {
        return {mci::CannotLoadDriver, {}};
    }
    parts.player.reset(new_fluid_player(parts.synth.get()));
    if (!parts.player || fluid_player_add_mem(parts.player.get(), tune.bytes.data(),
                                              tune.bytes.size()) != FLUID_OK) {
        return {mci::OutOfMemory, {}};
    }
    if (tune.fixedMicrosPerQuarter) {
        fluid_player_set_tempo(parts.player.get(), FLUID_PLAYER_TEMPO_EXTERNAL_MIDI,
                               *tune.fixedMicrosPerQuarter);
    }
    return result;
}

void Synthesise(fluid_synth_t* synth, int frames, int nout, float** out) {
    // FluidSynth adds to what the buffers hold.
    for (int channel = 0; channel < nout; ++channel) {
        std::fill(out[channel], out[channel] + frames, 0.0F);
    }
    fluid_synth_process(synth, frames, nout, out, nout, out);
}

bool EndsTail(fluid_synth_t* synth, int frames, int nout, float* const* out,
              std::int64_t framesSinceEnd, int sampleRate) {
    if (framesSinceEnd >= std::int64_t{MaxTailMs} * sampleRate / 1000) {
        return true;
    }
    if (fluid_synth_get_active_voice_count(synth) > 0) {
        return false;
    }
    for (int channel = 0; channel < nout; ++channel) {
        const float* samples = out[channel];
        if (std::any_of(samples, samples + frames,
                        [](float sample) { return std::fabs(sample) > SilentLevel; })) {
            return false;
        }
    }
    return true;
}

} // namespace music
