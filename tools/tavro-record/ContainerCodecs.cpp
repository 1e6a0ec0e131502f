// SPDX-License-Identifier: MIT
#include "ContainerCodecs.h"

namespace tavrorecord {

// Files to send: the picture stands still but for 151 flakes, so the bits go to the flakes. x264
// keeps most of medium's size (B-frames, two references, a key frame every 20 s) at a fraction of
// its time; without adaptive quantisation, which moves bits from the flat sky into the picture's
// detail, every frame stays above 43 dB of the surface once halved at the same size. A flake moves
// by whole pixels of the surface, so quarter-pixel refinement, small partitions and the 8x8
// transform buy it almost nothing, and the picture has no scene cut to look for. Four frame
// threads: each more holds about 12 MB, and the synthesiser renders beside them. AAC's fast
// coder takes half the time of its default. The WebM's VP9 is our own Vp9Encoder.
ContainerCodecs CodecsOf(Container container) {
    switch (container) {
    case Container::Mp4:
        return {.muxer = "mp4",
                .video = "libx264",
                .videoOptions =
                    "preset=veryfast:crf=18:aq-mode=0:g=1000:bf=3:b_strategy=0:subq=1:refs=2:"
                    "me_method=dia:weightp=0:8x8dct=0:partitions=none:mixed-refs=0:"
                    "sc_threshold=0:rc-lookahead=5:threads=4:profile=high:"
                    "x264-params=sync-lookahead=0",
                .audio = "aac",
                .audioOptions = "aac_coder=fast",
                .audioBitRate = 128000};
    case Container::WebM:
        return {.muxer = "webm",
                .video = nullptr,
                .videoOptions = "",
                .audio = "libopus",
                .audioOptions = "",
                .audioBitRate = 80000};
    case Container::Gif:
        break;
    }
    return {.muxer = "gif",
            .video = nullptr,
            .videoOptions = "",
            .audio = nullptr,
            .audioOptions = "",
            .audioBitRate = 0};
}

} // namespace tavrorecord
