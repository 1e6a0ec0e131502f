// SPDX-License-Identifier: MIT
#include "tune-wav/WavFile.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the made WAV bytes back through two little-endian helpers, Le32 for header fields and
// Sample for the 16-bit data behind the 44-byte header, and compares them with hand-worked values.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach the
    // sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::int16_t Sample(const std::vector<std::uint8_t>& b, std::size_t index) {
    // The index counts single samples, not frames. The cast brings the sign back: 0x8001 becomes
    // -32767.
    return static_cast<std::int16_t>(b[44 + 2 * index] | b[45 + 2 * index] << 8);
}

TEST(WavFile, HeaderSaysStereo16BitPcmAtTheRateAndTheSamplesAreRoundedAndClipped) {
    const std::vector<float> samples{0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
    const auto wav = tunewav::WavFile(samples, 44100, 2);
    ASSERT_EQ(wav.size(), 44u + 12u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 56 - 8 = 48.
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[20] | wav[21] << 8, 1); // PCM
    EXPECT_EQ(wav[22] | wav[23] << 8, 2); // channels
    EXPECT_EQ(Le32(wav, 24), 44100u);
    EXPECT_EQ(Le32(wav, 28), 44100u * 4u); // bytes a second
    EXPECT_EQ(wav[34] | wav[35] << 8, 16); // bits a sample
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(Le32(wav, 40), 12u);
    // The scale is 32767 both ways, so -1 gives -32767. Half of it, 16383.5, rounds to 16384, and
    // 2 and -3 are clipped to full scale.
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Sample(wav, i), expected[i]) << "sample " << i;
    }
}

TEST(WavFile, RefusesSamplesThatDoNotFillWholeFrames) {
    EXPECT_THROW(tunewav::WavFile(std::vector<float>{0.0f, 0.0f, 0.0f}, 44100, 2),
                 std::invalid_argument);
    // No samples at all would fill whole frames; it is the rate of 0 that is refused.
    EXPECT_THROW(tunewav::WavFile(std::vector<float>{}, 0, 2), std::invalid_argument);
}

} // namespace
