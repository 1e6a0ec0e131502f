// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"
#include "StreamEncoder.h"

#include <cstdint>
#include <span>

namespace tavrorecord {

// Feeds an audio encoder with the rendered sound (interleaved float), block by block as it
// comes, converted to the encoder's format and rate by swresample, cut or padded with silence
// to exactly `totalSamples` at the encoder's rate.
class SoundFrames {
public:
    SoundFrames(int sampleRate, int channels, const AVCodecContext& encoder,
                std::int64_t totalSamples);
    SoundFrames(const SoundFrames&) = delete;
    SoundFrames& operator=(const SoundFrames&) = delete;

    // Converts a block of the sound and encodes every whole frame it completes.
    void Add(std::span<const float> interleaved, StreamEncoder& encoder, const PacketSink& sink);
    // Encodes the rest: what the resampler still holds, then silence up to the total.
    void Finish(StreamEncoder& encoder, const PacketSink& sink);

private:
    // Converts `samples` per channel from `input` into the FIFO; no input drains the resampler.
    // Returns the samples it put in.
    int Convert(const std::uint8_t* input, int samples);
    // Encodes whole frames from the FIFO; `last` also the short or silent ones to the total.
    void Encode(bool last, StreamEncoder& encoder, const PacketSink& sink);

    int channels_;
    std::int64_t total_;
    std::int64_t sent_ = 0; // samples given to the encoder, at its rate
    int frameSize_;
    bool smallLastFrame_;
    SwrPtr swr_;
    FifoPtr fifo_;
    FramePtr frame_;
    FramePtr converted_;
};

} // namespace tavrorecord
