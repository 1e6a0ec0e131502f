// SPDX-License-Identifier: MIT
#include "PictureEncoder.h"

#include "Pictures.h"

namespace tavrorecord {
namespace {

// Builds the encoder that the container calls for inside the caller's optional, then adds a stream
// to the output from that encoder's own parameters. The encoder must therefore exist, with its
// size, time base and colours set, before the stream is added.
StreamEncoder X264Encoder(const VideoSetup& setup) {
    return StreamEncoder(
        setup.codecs.video,
        [&](AVCodecContext& c) {
            c.width = setup.width;
            c.height = setup.height;
            c.time_base = setup.timeBase;
            c.framerate = {setup.options.fps, 1};
            DescribeYuvColours(c);
        },
        setup.codecs.videoOptions, setup.globalHeader);
}

} // namespace

int AddVideo(std::optional<PictureEncoder>& encoder, const VideoSetup& setup, MediaOutput& output) {
    switch (setup.options.container) {
    case Container::Mp4: {
        const auto& x264 = std::get<StreamEncoder>(encoder.emplace(X264Encoder(setup)));
        return output.AddStream(x264.Context());
    }
    case Container::WebM: {
        const auto& vp9 = std::get<Vp9Encoder>(encoder.emplace(
            std::in_place_type<Vp9Encoder>, setup.width, setup.height, setup.options.fps));
        return output.AddStream(vp9.Parameters(), setup.timeBase);
    }
    // The GIF case is handled after the switch, so that every path through the function returns a
    // stream index.
    case Container::Gif:
        break;
    }
    // emplace returns the variant just filled, so the get of the same type cannot throw.
    const auto& gif = std::get<GifFrames>(
        encoder.emplace(std::in_place_type<GifFrames>, setup.width, setup.height, setup.colours));
    return output.AddStream(gif.Parameters(), setup.timeBase);
}

} // namespace tavrorecord
