// SPDX-License-Identifier: MIT
#pragma once

#include "FluidHandles.h"
#include "FluidImage.h"
#include "music/MciErrors.h"

#include <cstdint>

namespace music {

// The rate synthesised at when the sound server cannot tell its sink's: what PipeWire and
// most sound cards run at.
inline constexpr int DefaultSampleRate = 48000;
// The rates FluidSynth synthesises at.
inline constexpr int MinSampleRate = 8000;
inline constexpr int MaxSampleRate = 96000;

// A synthesiser with its player, loaded with one tune but still without a SoundFont.
struct FluidParts {
    FluidPtr<fluid_settings_t> settings;
    FluidPtr<fluid_synth_t> synth;
    FluidPtr<fluid_player_t> player;
};

struct FluidPartsResult {
    MciCode code = mci::Ok;
    FluidParts parts; // complete exactly when code is Ok
};

// The one sound of every tune, live or offline: the same gain, effects and voices at any rate.
[[nodiscard]] FluidPartsResult MakeFluidParts(const FluidImage& tune, int sampleRate);

// Renders frames into out[0..nout-1], the effects mixed into the dry sound, as a sound
// output with no effect buffers of its own asks.
void Synthesise(fluid_synth_t* synth, int frames, int nout, float** out);

// After the tune's last tick, the sound rings on until the synthesiser has fallen silent,
// but never longer than this.
inline constexpr int MaxTailMs = 3000;

// Whether a block rendered after the last tick ends the tail.
[[nodiscard]] bool EndsTail(fluid_synth_t* synth, int frames, int nout, float* const* out,
                            std::int64_t framesSinceEnd, int sampleRate);

} // namespace music
