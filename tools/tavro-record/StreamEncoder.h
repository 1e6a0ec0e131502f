#pragma once

#include "Ffmpeg.h"
#include "MediaOutput.h"

#include <functional>

namespace tavrorecord {

// One encoder and the stream it fills.
class StreamEncoder {
public:
    // `configure` sets the codec context (size or rate, time base, format) before it opens
    // with `codecOptions` ("crf=18:preset=veryfast"). Throws RecordError.
    StreamEncoder(MediaOutput& output, const char* codecName,
                  const std::function<void(AVCodecContext&)>& configure, const char* codecOptions);

    [[nodiscard]] const AVCodecContext& Context() const { return *context_; }

    // Encodes one frame (null: the end) and passes every packet ready to the output.
    void Send(const AVFrame* frame);

private:
    MediaOutput& output_;
    CodecContextPtr context_;
    AVStream* stream_ = nullptr;
    PacketPtr packet_;
};

} // namespace tavrorecord
