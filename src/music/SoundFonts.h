// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <fluidsynth.h>
#include <string>
#include <vector>

namespace music {

// The General MIDI SoundFonts to try: the one FluidSynth names as its default, then the
// places Debian's packages put theirs.
[[nodiscard]] std::vector<std::string> DefaultSoundFonts(fluid_settings_t* settings);

// The candidates that exist and are SoundFont files, each once, in order. Only their first
// bytes are read: loading one costs tens of megabytes.
[[nodiscard]] std::vector<std::string>
PresentSoundFonts(const std::vector<std::string>& candidates);

// Loads the first one the synthesiser accepts, printing nothing; false when none.
[[nodiscard]] bool LoadFirstSoundFont(fluid_synth_t* synth, const std::vector<std::string>& fonts);

// The same, with the default program chosen only on `channels` (bit c: channel c): the samples
// of a preset no note plays are never loaded.
[[nodiscard]] bool LoadFirstSoundFont(fluid_synth_t* synth, const std::vector<std::string>& fonts,
                                      std::uint16_t channels);

} // namespace music
