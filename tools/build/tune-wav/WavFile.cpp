// SPDX-License-Identifier: MIT
#include "WavFile.h"

#include "cli/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tunewav {

// Builds a whole WAV file in memory: a 44-byte header, then each sample as a signed 16-bit
// little-endian number. The arguments are checked before anything is written, and the sample count
// must be a multiple of the channel count so that the last frame is complete.
std::vector<std::uint8_t> WavFile(std::span<const float> samples, int sampleRate, int channels) {
    constexpr std::uint32_t BytesPerSample = 2;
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
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    cli::LittleEndianWriter out(bytes);
    out.Text("RIFF");
    out.U32(static_cast<std::uint32_t>(36 + dataBytes));
    out.Text("WAVEfmt ");
    out.U32(16);
    out.U16(1); // PCM
    out.U16(count);
    out.U32(rate);
    out.U32(rate * count * BytesPerSample);
    out.U16(count * BytesPerSample);
    out.U16(8 * BytesPerSample);
    out.Text("data");
    out.U32(static_cast<std::uint32_t>(dataBytes));
    for (const float sample : samples) {
        const float clipped = std::clamp(sample, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        out.U16(static_cast<std::uint16_t>(value));
    }
    return bytes;
}

} // namespace tunewav
