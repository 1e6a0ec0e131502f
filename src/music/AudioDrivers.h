// SPDX-License-Identifier: MIT
#pragma once

#include "FluidHandles.h"

#include <string>
#include <vector>

namespace music {

// The audio outputs to try, in order: the sound server (PulseAudio, or PipeWire through its
// PulseAudio side), ALSA, then whatever else this FluidSynth offers; never "file", which
// would write a file instead of making a sound.
[[nodiscard]] std::vector<std::string> DefaultAudioDrivers(fluid_settings_t* settings);

// Opens the first output that works, rendering through render(data, ...). The failures of
// the others print nothing: a greeting without sound says nothing about it.
[[nodiscard]] FluidPtr<fluid_audio_driver_t>
OpenAudioDriver(fluid_settings_t* settings, const std::vector<std::string>& drivers,
                fluid_audio_func_t render, void* data);

} // namespace music
