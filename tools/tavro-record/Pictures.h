// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"
#include "SurfaceColours.h"

#include <memory>

namespace tavrorecord {

// Turns the canvas into the encoder's pictures, each canvas pixel a scale-by-scale block.
class Pictures {
public:
    virtual ~Pictures() = default;
    [[nodiscard]] virtual AVPixelFormat Format() const = 0;
    // The picture of the canvas as it stands; valid until the next call.
    virtual AVFrame& From(const platform::PixelView& canvas) = 0;
};

// Both take the colours the surface can hold and its size, and write only the pixels that
// changed since the last picture.

// yuv420p, each colour converted by swscale with the BT.709 colours the encoder is told of.
// The scale must be even: each surface pixel then has whole chroma samples of its own, so a
// one-pixel flake keeps its colour.
std::unique_ptr<Pictures> YuvPictures(const SurfaceColours& colours, int width, int height,
                                      int scale);

// Palette indices, the palette being the surface's colours, so the pictures are exact.
// Throws RecordError when there are more than 256.
std::unique_ptr<Pictures> PalettePictures(const SurfaceColours& colours, int width, int height,
                                          int scale);

// Colour settings of the video stream, matching YuvPictures.
void DescribeYuvColours(AVCodecContext& context);

} // namespace tavrorecord
