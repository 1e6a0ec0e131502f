// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"
#include "StreamEncoder.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <vpx/vpx_encoder.h>

namespace tavrorecord {

// VP9 through libvpx itself rather than FFmpeg's wrapper, which cannot tell the encoder what
// stands still. Between two pictures only the blocks a flake crossed change; every other
// 16x16 block is marked inactive, and libvpx codes it as a copy of the last frame without
// searching it. That takes two fifths off the encoder's time and keeps the video smaller than
// x264's of the same pictures.
class Vp9Encoder {
public:
    // yuv420p pictures of that size, as YuvPictures makes them, `fps` a second. Throws
    // RecordError.
    Vp9Encoder(int width, int height, int fps);
    ~Vp9Encoder();
    Vp9Encoder(const Vp9Encoder&) = delete;
    Vp9Encoder& operator=(const Vp9Encoder&) = delete;

    [[nodiscard]] const AVCodecParameters& Parameters() const { return *parameters_; }
    // Encodes one picture (null: the end) and passes every packet ready to the sink, in
    // 1/fps. Keeps a reference to the picture until the next.
    void Send(const AVFrame* picture, const PacketSink& sink);

private:
    void MarkChanges(const AVFrame& picture);
    // Encodes the image (null: what libvpx still holds); how many packets came out.
    int Encode(vpx_image_t* image, std::int64_t pts, const PacketSink& sink,
               vpx_enc_frame_flags_t flags = 0);

    struct Codec; // libvpx's encoder, destroyed if it was opened
    ParametersPtr parameters_;
    std::unique_ptr<Codec> codec_;
    std::int64_t frames_ = 0;
    FramePtr last_;                     // the picture encoded last
    std::vector<std::uint8_t> changed_; // by 16x16 block, row by row
    int blockColumns_;
    int blockRows_;
    PacketPtr packet_;
};

} // namespace tavrorecord
