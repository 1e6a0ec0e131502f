// SPDX-License-Identifier: MIT
#include "StreamEncoder.h"

namespace tavrorecord {

// Opens one FFmpeg encoder by name and drives its send and receive calls. The constructor leaves
// the context open; Send then hands over a frame and drains the finished packets into the sink,
// reusing one packet. A null frame starts the flush, after which the encoder takes no more frames.
StreamEncoder::StreamEncoder(const char* codecName,
                             const std::function<void(AVCodecContext&)>& configure,
                             const char* codecOptions, bool globalHeader)
    : packet_(av_packet_alloc()) {
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (codec == nullptr) {
        throw RecordError(std::string("FFmpeg has no ") + codecName + " encoder");
    }
    context_.reset(avcodec_alloc_context3(codec));
    if (!context_ || !packet_) {
        throw RecordError("out of memory for the " + std::string(codecName) + " encoder");
    }
    configure(*context_);
    if (globalHeader) {
        context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, codecOptions, "=", ":", 0);
    const int opened = avcodec_open2(context_.get(), codec, &options);
    // Freed before Check, so that a throw cannot leak it.
    av_dict_free(&options);
    Check(opened, std::string("cannot open the ") + codecName + " encoder");
}

void StreamEncoder::Send(const AVFrame* frame, const PacketSink& sink) {
    Check(avcodec_send_frame(context_.get(), frame), "cannot encode");
    for (;;) {
        const int received = avcodec_receive_packet(context_.get(), packet_.get());
        // Neither is a failure: EAGAIN means the encoder wants another frame first, EOF that the
        // flush is complete.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        Check(received, "cannot encode");
        // At 50 frames a second and a time base of 1/12800, the length becomes 256.
        if (packet_->duration == 0 && context_->codec_type == AVMEDIA_TYPE_VIDEO &&
            context_->framerate.num > 0) {
            // Not every encoder passes a frame's length on, and the muxer needs it to give
            // the last frame its time.
            packet_->duration = av_rescale_q(1, av_inv_q(context_->framerate), context_->time_base);
        }
        sink(*packet_);
        av_packet_unref(packet_.get());
    }
}

} // namespace tavrorecord
