// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"

#include <functional>

namespace tavrorecord {

// Where encoded packets go, in the encoder's time base; the packet may be taken.
using PacketSink = std::function<void(AVPacket&)>;

// One encoder, on its own: several can encode parts of one stream side by side.
class StreamEncoder {
public:
    // `configure` sets the codec context (size or rate, time base, format) before it opens
    // with `codecOptions` ("crf=18:preset=veryfast"). `globalHeader`: the set-up goes in the
    // stream's header, as the container wants. Throws RecordError.
    StreamEncoder(const char* codecName, const std::function<void(AVCodecContext&)>& configure,
                  const char* codecOptions, bool globalHeader);

    [[nodiscard]] const AVCodecContext& Context() const { return *context_; }

    // Encodes one frame (null: the end) and passes every packet ready to the sink.
    void Send(const AVFrame* frame, const PacketSink& sink);

private:
    CodecContextPtr context_;
    PacketPtr packet_;
};

} // namespace tavrorecord
