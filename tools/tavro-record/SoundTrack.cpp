// SPDX-License-Identifier: MIT
#include "SoundTrack.h"

#include "SoundFrames.h"
#include "Timeline.h"
#include "music/OfflineRender.h"
#include "platform/Process.h"

#include <algorithm>
#include <span>
#include <vector>

namespace tavrorecord {
namespace {

// The rendered sound is float: keep it float where the encoder takes it.
AVSampleFormat FloatFormatOf(const AVCodec& codec) {
    for (const AVSampleFormat* f = codec.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP) {
            return *f;
        }
    }
    return codec.sample_fmts[0];
}

} // namespace

StreamEncoder SoundEncoder(const ContainerCodecs& codecs, bool globalHeader) {
    return StreamEncoder(
        codecs.audio,
        [&](AVCodecContext& c) {
            c.sample_rate = SampleRate;
            c.time_base = {1, SampleRate};
            c.bit_rate = codecs.audioBitRate;
            av_channel_layout_default(&c.ch_layout, 2);
            c.sample_fmt = FloatFormatOf(*c.codec);
        },
        codecs.audioOptions, globalHeader);
}

void EncodeSound(const std::filesystem::path& tune, std::int64_t silence, StreamEncoder& encoder,
                 std::int64_t total, const PacketSink& sink) {
    SoundFrames frames(SampleRate, 2, encoder.Context(), total);
    const std::vector<float> quiet(2 * 1024, 0.0F);
    for (std::int64_t left = silence; left > 0; left -= 1024) {
        frames.Add(std::span(quiet).first(
                       static_cast<std::size_t>(2 * std::min<std::int64_t>(left, 1024))),
                   encoder, sink);
    }
    // A recording shorter than the tune renders only what it holds.
    std::int64_t given = silence;
    if (given < total) {
        music::RenderTuneOffline(tune.string(), SampleRate, [&](std::span<const float> block) {
            frames.Add(block, encoder, sink);
            given += static_cast<std::int64_t>(block.size() / 2);
            return given < total;
        });
    }
    frames.Finish(encoder, sink);
    encoder.Send(nullptr, sink);
    // The synthesiser and its SoundFont are gone: their memory goes back while the pictures go on.
    platform::process::ReturnFreeMemory();
}

} // namespace tavrorecord
