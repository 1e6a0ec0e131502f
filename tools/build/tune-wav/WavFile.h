// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tunewav {

// A 16-bit PCM WAV file of interleaved samples in -1..1; values beyond are clipped.
std::vector<std::uint8_t> WavFile(std::span<const float> samples, int sampleRate, int channels);

} // namespace tunewav
