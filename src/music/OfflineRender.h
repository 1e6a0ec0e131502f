// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace music {

struct RenderedAudio {
    int sampleRate = 0;
    int channels = 2;
    std::vector<float> samples; // interleaved
};

// The tune as the player sounds it, from its start through the tail after its last tick,
// rendered as fast as the machine goes. Throws std::runtime_error with a clear message if
// the file or the SoundFont cannot be used.
[[nodiscard]] RenderedAudio RenderTuneOffline(const std::string& midiPath, int sampleRate);

} // namespace music
