// SPDX-License-Identifier: MIT
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace tunewav {
namespace {

void Put(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// Appends the low `bytes` bytes of value, least significant first, as RIFF expects: 44100 in 4
// bytes becomes 44 AC 00 00. At most 4 bytes, since a wider shift would be undefined.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

std::vector<std::uint8_t> WavFile(std::span<const float> samples, int sampleRate, int channels) {
    constexpr std::uint32_t BytesPerSample = 2;
    // The channel test must precede the modulo, which would otherwise divide by zero. Five samples
    // in two channels are refused as an incomplete frame; no samples at all gives a bare 44-byte
    // header.
    if (sampleRate <= 0 || channels <= 0 || samples.size() % static_cast<std::size_t>(channels)) {
        throw std::invalid_argument("WAV: bad rate, channel count or sample count");
    }
    const std::uint64_t dataBytes = samples.size() * BytesPerSample;
    // The RIFF size field counts the 36 header bytes after it plus the data, and must fit in 32
    // bits.
    if (dataBytes > 0xFFFFFFFFu - 36) {
        throw std::invalid_argument("WAV: too long for a RIFF file");
    }
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto count = static_cast<std::uint32_t>(channels);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    Put(out, "RIFF");
    Put(out, static_cast<std::uint32_t>(36 + dataBytes), 4);
    Put(out, "WAVEfmt ");
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, count, 2);
    Put(out, rate, 4);
    Put(out, rate * count * BytesPerSample, 4);
    Put(out, count * BytesPerSample, 2);
    Put(out, 8 * BytesPerSample, 2);
    Put(out, "data");
    Put(out, static_cast<std::uint32_t>(dataBytes), 4);
    for (const float sample : samples) {
        const float clipped = std::clamp(sample, -1.0f, 1.0f);
        // Full scale maps to ±32767, so 1.0 cannot overflow 16 bits; -32768 is never produced.
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        Put(out, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}

} // namespace tunewav
