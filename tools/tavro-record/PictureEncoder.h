// SPDX-License-Identifier: MIT
#pragma once

#include "BoundedQueue.h"
#include "ContainerCodecs.h"
#include "GifFrames.h"
#include "MediaOutput.h"
#include "StreamEncoder.h"
#include "Vp9Encoder.h"

#include <optional>
#include <variant>

namespace tavrorecord {

// Where the pictures go: x264 through FFmpeg for an MP4; for a WebM and a GIF, encoders of our
// own that code only what the snow changed.
using PictureEncoder = std::variant<StreamEncoder, Vp9Encoder, GifFrames>;

struct VideoSetup {
    const Options& options;
    const ContainerCodecs& codecs;
    int width; // of the pictures
    int height;
    int colours; // of the surface
    AVRational timeBase;
    bool globalHeader;
};

// Makes the pictures' encoder for the options' container and adds its stream; the stream's index.
int AddVideo(std::optional<PictureEncoder>& encoder, const VideoSetup& setup, MediaOutput& output);

// Encodes the frames as they come, then drains the encoder (`send` of null).
template <class Encoder>
void EncodeVideo(Encoder& encoder, BoundedQueue<FramePtr>& frames, const PacketSink& sink) {
    while (std::optional<FramePtr> frame = frames.Pop()) {
        encoder.Send(frame->get(), sink);
    }
    encoder.Send(nullptr, sink);
}

} // namespace tavrorecord
