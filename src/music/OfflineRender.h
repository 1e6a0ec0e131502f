// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <span>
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

// The same sound, handed on block by block (interleaved stereo) as it is rendered, for a
// caller that need not hold the whole tune at once. The block returns whether it wants more:
// a caller that needs only the tune's start stops the rendering there.
using RenderedBlock = std::function<bool(std::span<const float> interleaved)>;
void RenderTuneOffline(const std::string& midiPath, int sampleRate, const RenderedBlock& block);

} // namespace music
