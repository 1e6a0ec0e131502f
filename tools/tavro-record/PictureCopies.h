// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"

#include <vector>

namespace tavrorecord {

// Copies of the picture for the encoder's queue, their buffers used again once it lets go.
class PictureCopies {
public:
    // A reference to a copy of `picture`, its pts too. Throws RecordError.
    FramePtr Copy(const AVFrame& picture);

private:
    std::vector<FramePtr> frames_;
};

} // namespace tavrorecord
