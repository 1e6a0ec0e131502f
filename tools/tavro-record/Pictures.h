#pragma once

#include "Ffmpeg.h"
#include "snow/MemorySurface.h"

#include <memory>

namespace tavrorecord {

// Turns the surface into the encoder's pictures, each surface pixel a scale-by-scale block.
class Pictures {
public:
    virtual ~Pictures() = default;
    [[nodiscard]] virtual AVPixelFormat Format() const = 0;
    // The picture of the surface as it stands; valid until the next call.
    virtual AVFrame& From(const snow::MemorySurface& surface) = 0;
};

// yuv420p through swscale, with the BT.709 colours the encoder is told of. An even scale
// keeps each surface pixel's colour whole in its 2x2 chroma block.
std::unique_ptr<Pictures> YuvPictures(int width, int height, int scale);

// Palette indices. The palette is every colour of the painted surface plus white, the snow's
// one colour, so the pictures are exact. Throws RecordError when those exceed 256 colours.
std::unique_ptr<Pictures> PalettePictures(const snow::MemorySurface& painted, int scale);

// Colour settings of the video stream, matching YuvPictures.
void DescribeYuvColours(AVCodecContext& context);

} // namespace tavrorecord
