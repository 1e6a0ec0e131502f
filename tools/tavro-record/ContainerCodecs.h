// SPDX-License-Identifier: MIT
#pragma once

#include "Options.h"

namespace tavrorecord {

// What FFmpeg is asked for in each container: its muxer, and the codecs it encodes with their
// options; null where one of our own encoders, or none, takes the stream.
struct ContainerCodecs {
    const char* muxer;
    const char* video;
    const char* videoOptions;
    const char* audio;
    const char* audioOptions;
    int audioBitRate;
};

[[nodiscard]] ContainerCodecs CodecsOf(Container container);

} // namespace tavrorecord
