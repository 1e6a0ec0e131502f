// SPDX-License-Identifier: MIT
#pragma once

#include <fluidsynth.h>
#include <memory>

namespace music {

// Owning handles for FluidSynth's objects.
struct FluidDeleter {
    // unique_ptr selects the overload by pointer type and skips null handles.
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
    void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
    void operator()(fluid_audio_driver_t* driver) const { delete_fluid_audio_driver(driver); }
};

// Handles do not keep each other alive: a driver and a player must go before their synth, and the
// synth before its settings.
template <class T> using FluidPtr = std::unique_ptr<T, FluidDeleter>;

} // namespace music
