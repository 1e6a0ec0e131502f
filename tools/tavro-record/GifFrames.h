// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"
#include "StreamEncoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tavrorecord {

// Encodes palette pictures into the packets FFmpeg's GIF muxer takes (the first with the
// file's header and the palette), each frame only the rectangle that changed, its unchanged
// pixels transparent, with a colour table of just the colours that changed: the snow writes
// black and white only, so a step's frame codes two-bit pixels. FFmpeg's own GIF encoder
// finds no free index for transparency when the picture uses all 256 colours, and writes
// such frames whole.
class GifFrames {
public:
    // Pictures of that size with the first `colours` entries of their palette in use.
    GifFrames(int width, int height, int colours);

    [[nodiscard]] const AVCodecParameters& Parameters() const { return *parameters_; }
    // Encodes one picture (null: the end, which has nothing left to give) into the sink.
    void Send(const AVFrame* picture, const PacketSink& sink);

private:
    void Header(const AVFrame& picture);
    void Image(const AVFrame& picture);
    void Change(const AVFrame& picture);

    ParametersPtr parameters_;
    int width_;
    int height_;
    int colours_;
    int globalBits_;                 // the global table holds 1 << globalBits_ entries
    std::vector<std::uint8_t> last_; // the indices shown so far, row by row
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> indices_;
    PacketPtr packet_;
};

} // namespace tavrorecord
