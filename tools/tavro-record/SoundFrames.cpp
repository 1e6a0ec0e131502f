// SPDX-License-Identifier: MIT
#include "SoundFrames.h"

#include <algorithm>

namespace tavrorecord {
namespace {

// Cuts interleaved float sound into the frames an encoder wants, covering exactly the total asked
// for. Add converts its input in blocks through swresample into a FIFO, and Encode sends a frame
// whenever enough samples are waiting. The count of samples sent is also the next frame's
// timestamp, so the sound runs without gaps. Finish must come last: it empties the resampler, then
// fills whatever is still missing with silence.
constexpr int InputBlock = 4096; // samples per channel converted at a time

FramePtr SoundFrame(const AVCodecContext& encoder, int samples) {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        throw RecordError("out of memory for sound");
    }
    frame->format = encoder.sample_fmt;
    frame->sample_rate = encoder.sample_rate;
    frame->nb_samples = samples;
    Check(av_channel_layout_copy(&frame->ch_layout, &encoder.ch_layout), "no memory for sound");
    Check(av_frame_get_buffer(frame.get(), 0), "no memory for sound");
    return frame;
}

} // namespace

// The encoder must already be open, as opening is what sets its frame_size. A size of 0 means that
// it takes any number of samples, and 1024 is used.
SoundFrames::SoundFrames(int sampleRate, int channels, const AVCodecContext& encoder,
                         std::int64_t totalSamples)
    : channels_(channels), total_(totalSamples),
      frameSize_(encoder.frame_size > 0 ? encoder.frame_size : 1024),
      smallLastFrame_((encoder.codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0) {
    AVChannelLayout input{};
    av_channel_layout_default(&input, channels);
    AVChannelLayout output{};
    Check(av_channel_layout_copy(&output, &encoder.ch_layout), "no memory for sound");
    SwrContext* swr = nullptr;
    const int made = swr_alloc_set_opts2(&swr, &output, encoder.sample_fmt, encoder.sample_rate,
                                         &input, AV_SAMPLE_FMT_FLT, sampleRate, 0, nullptr);
    // Both layouts are released, and swr_ takes the context, before the result is checked, so a
    // throw leaks none of them.
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    swr_.reset(swr);
    Check(made, "swresample cannot convert the tune");
    Check(swr_init(swr_.get()), "swresample cannot convert the tune");
    fifo_.reset(
        av_audio_fifo_alloc(encoder.sample_fmt, encoder.ch_layout.nb_channels, frameSize_ * 4));
    if (!fifo_) {
        throw RecordError("out of memory for sound");
    }
    frame_ = SoundFrame(encoder, frameSize_);
    // Room for the most a full input block can yield, plus one frame to spare.
    converted_ = SoundFrame(encoder, swr_get_out_samples(swr_.get(), InputBlock) + frameSize_);
}

int SoundFrames::Convert(const std::uint8_t* input, int samples) {
    const int got =
        Check(swr_convert(swr_.get(), converted_->data, converted_->nb_samples, &input, samples),
              "swresample failed");
    if (got > 0 &&
        av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted_->data), got) < got) {
        throw RecordError("out of memory for sound");
    }
    return got;
}

void SoundFrames::Add(std::span<const float> interleaved, StreamEncoder& encoder,
                      const PacketSink& sink) {
    if (sent_ >= total_) {
        return; // the recording ends before the tune does
    }
    const auto samples = static_cast<std::int64_t>(interleaved.size()) / channels_;
    // Counts samples per channel, hence the factor channels_ in the pointer: 10000 samples go in
    // as 4096, 4096 and 1808.
    for (std::int64_t used = 0; used < samples; used += InputBlock) {
        const auto take = static_cast<int>(std::min<std::int64_t>(samples - used, InputBlock));
        Convert(reinterpret_cast<const std::uint8_t*>(interleaved.data() + used * channels_), take);
        Encode(false, encoder, sink);
    }
}

void SoundFrames::Finish(StreamEncoder& encoder, const PacketSink& sink) {
    // Null input makes swresample give up what it still holds. This runs until nothing comes,
    // before the last Encode pads what the FIFO lacks.
    while (Convert(nullptr, 0) > 0) {
    }
    Encode(true, encoder, sink);
}

void SoundFrames::Encode(bool last, StreamEncoder& encoder, const PacketSink& sink) {
    while (sent_ < total_) {
        // With a total of 2500 and frames of 1024, the counts are 1024, 1024 and 452.
        const auto count = static_cast<int>(std::min<std::int64_t>(frameSize_, total_ - sent_));
        const int held = av_audio_fifo_size(fifo_.get());
        if (held < count && !last) {
            return; // wait for a whole frame
        }
        // The encoder may still hold a reference to the frame sent before; this then gives the
        // frame a buffer of its own.
        Check(av_frame_make_writable(frame_.get()), "no memory for sound");
        // A short last frame only where the encoder takes one; else it is padded with silence,
        // as is the time after the tune.
        frame_->nb_samples = smallLastFrame_ ? count : frameSize_;
        // Silence goes in first and the read overwrites its start: with 300 samples held of 1024,
        // the other 724 stay silent.
        av_samples_set_silence(frame_->data, 0, frame_->nb_samples, frame_->ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(frame_->format));
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data),
                           std::min(held, count));
        frame_->pts = sent_;
        encoder.Send(frame_.get(), sink);
        // Advances by count even when the frame was padded to full size, so the loop ends exactly
        // at total_.
        sent_ += count;
    }
}

} // namespace tavrorecord
