// SPDX-License-Identifier: MIT
#include "SoundFrames.h"

#include <algorithm>

namespace tavrorecord {
namespace {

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

SoundFrames::SoundFrames(const Sound& sound, const AVCodecContext& encoder,
                         std::int64_t totalSamples)
    : sound_(sound), total_(totalSamples),
      frameSize_(encoder.frame_size > 0 ? encoder.frame_size : 1024),
      smallLastFrame_((encoder.codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0) {
    AVChannelLayout input{};
    av_channel_layout_default(&input, sound.channels);
    AVChannelLayout output{};
    Check(av_channel_layout_copy(&output, &encoder.ch_layout), "no memory for sound");
    SwrContext* swr = nullptr;
    const int made = swr_alloc_set_opts2(&swr, &output, encoder.sample_fmt, encoder.sample_rate,
                                         &input, AV_SAMPLE_FMT_FLT, sound.sampleRate, 0, nullptr);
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
    converted_ = SoundFrame(encoder, swr_get_out_samples(swr_.get(), InputBlock) + frameSize_);
}

void SoundFrames::Refill() {
    const auto available =
        static_cast<std::int64_t>(sound_.samples.size()) / sound_.channels - inputUsed_;
    int got = 0;
    if (available > 0) {
        const auto take = static_cast<int>(std::min<std::int64_t>(available, InputBlock));
        const auto* input = reinterpret_cast<const std::uint8_t*>(sound_.samples.data() +
                                                                  inputUsed_ * sound_.channels);
        got = Check(swr_convert(swr_.get(), converted_->data, converted_->nb_samples, &input, take),
                    "swresample failed");
        inputUsed_ += take;
    } else if (!drained_) {
        got = Check(swr_convert(swr_.get(), converted_->data, converted_->nb_samples, nullptr, 0),
                    "swresample failed");
        drained_ = got == 0;
    } else {
        got = frameSize_; // the tune is over: silence to the end
        av_samples_set_silence(converted_->data, 0, got, converted_->ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(converted_->format));
    }
    if (got > 0 &&
        av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted_->data), got) < got) {
        throw RecordError("out of memory for sound");
    }
}

void SoundFrames::EncodeUntil(std::int64_t until, StreamEncoder& encoder, const PacketSink& sink) {
    until = std::min(until, total_);
    while (sent_ < until) {
        const bool last = total_ - sent_ <= frameSize_;
        if (!last && until - sent_ < frameSize_) {
            return; // wait for a whole frame
        }
        const auto count = static_cast<int>(std::min<std::int64_t>(frameSize_, total_ - sent_));
        while (av_audio_fifo_size(fifo_.get()) < count) {
            Refill();
        }
        Check(av_frame_make_writable(frame_.get()), "no memory for sound");
        // A short last frame only where the encoder takes one; else it is padded with silence.
        frame_->nb_samples = smallLastFrame_ ? count : frameSize_;
        av_samples_set_silence(frame_->data, 0, frame_->nb_samples, frame_->ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(frame_->format));
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), count);
        frame_->pts = sent_;
        encoder.Send(frame_.get(), sink);
        sent_ += count;
    }
}

} // namespace tavrorecord
