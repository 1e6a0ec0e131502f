// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"
#include "StreamEncoder.h"

#include <cstdint>
#include <vector>

namespace tavrorecord {

// Sound as it was rendered: interleaved float samples.
struct Sound {
    int sampleRate = 0;
    int channels = 2;
    std::vector<float> samples;
};

// Feeds an audio encoder with the sound, converted to its format and rate by swresample,
// cut or padded with silence to exactly `totalSamples` at the encoder's rate.
class SoundFrames {
public:
    SoundFrames(const Sound& sound, const AVCodecContext& encoder, std::int64_t totalSamples);
    SoundFrames(const SoundFrames&) = delete;
    SoundFrames& operator=(const SoundFrames&) = delete;

    // Encodes the sound up to `until` samples from the start (the total at most).
    void EncodeUntil(std::int64_t until, StreamEncoder& encoder, const PacketSink& sink);

private:
    // Converts more of the sound into the FIFO; silence once the sound is used up.
    void Refill();

    const Sound& sound_;
    std::int64_t total_;
    std::int64_t sent_ = 0;      // samples given to the encoder, at its rate
    std::int64_t inputUsed_ = 0; // samples per channel taken from the sound
    bool drained_ = false;       // the resampler has given its last samples
    int frameSize_;
    bool smallLastFrame_;
    SwrPtr swr_;
    FifoPtr fifo_;
    FramePtr frame_;
    FramePtr converted_;
};

} // namespace tavrorecord
