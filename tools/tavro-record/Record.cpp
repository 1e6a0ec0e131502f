#include "Record.h"

#include "MediaOutput.h"
#include "Pictures.h"
#include "StreamEncoder.h"
#include "cli/Progress.h"
#include "snowscene/GreetingScene.h"

#include <optional>
#include <string>

namespace tavrorecord {
namespace {

struct ContainerCodecs {
    const char* muxer;
    const char* video;
    const char* videoOptions;
    const char* audio;
    int audioBitRate;
};

// x264 superfast at quality 17 and realtime VP9 keep the snow's one-pixel flakes within 40 dB
// and record faster than real time. More than 6 x264 threads buys little on pictures that
// barely change and costs about 12 MB each.
ContainerCodecs CodecsOf(Container container) {
    switch (container) {
    case Container::Mp4:
        return {"mp4", "libx264", "preset=superfast:crf=17:threads=6:profile=high", "aac", 192000};
    case Container::WebM:
        return {"webm", "libvpx-vp9", "deadline=realtime:cpu-used=8:row-mt=1:crf=24:b=0", "libopus",
                128000};
    case Container::Gif:
        break;
    }
    return {"gif", "gif", "", nullptr, 0};
}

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

std::uint64_t StepsAt(std::uint64_t frame, int fps) {
    const auto f = static_cast<std::uint64_t>(fps);
    return (frame * 200 + f) / (2 * f);
}

std::int64_t SamplesAt(std::uint64_t frame, int fps) {
    const auto f = static_cast<std::uint64_t>(fps);
    return static_cast<std::int64_t>((frame * 2 * SampleRate + f) / (2 * f));
}

void Record(const Options& options, std::uint64_t frames, std::optional<Sound> sound,
            const std::filesystem::path& path) {
    const ContainerCodecs codecs = CodecsOf(options.container);
    const bool gif = options.container == Container::Gif;
    snowscene::GreetingScene scene(options.seed);
    const auto pictures = gif ? PalettePictures(scene.Surface(), options.scale)
                              : YuvPictures(scene.Surface(), options.scale);

    MediaOutput output(codecs.muxer, path);
    // A GIF counts its delays in hundredths of a second: one a snow step.
    const AVRational timeBase = gif ? AVRational{1, 100} : AVRational{1, options.fps};
    StreamEncoder video(
        output, codecs.video,
        [&](AVCodecContext& c) {
            c.width = scene.Surface().Width() * options.scale;
            c.height = scene.Surface().Height() * options.scale;
            c.time_base = timeBase;
            c.framerate = {options.fps, 1};
            c.pix_fmt = pictures->Format();
            if (!gif) {
                DescribeYuvColours(c);
            }
        },
        codecs.videoOptions);

    std::optional<StreamEncoder> audio;
    if (sound && codecs.audio != nullptr) {
        audio.emplace(
            output, codecs.audio,
            [&](AVCodecContext& c) {
                c.sample_rate = SampleRate;
                c.time_base = {1, SampleRate};
                c.bit_rate = codecs.audioBitRate;
                av_channel_layout_default(&c.ch_layout, 2);
                c.sample_fmt = FloatFormatOf(*c.codec);
            },
            "");
    }

    // The last GIF frame keeps its own delay, not the one before it.
    const std::string gifOptions =
        "final_delay=" +
        std::to_string(StepsAt(frames, options.fps) - StepsAt(frames - 1, options.fps));
    output.Open(gif                                   ? gifOptions.c_str()
                : options.container == Container::Mp4 ? "movflags=+faststart"
                                                      : "");

    if (audio) {
        // The muxer holds the sound's packets (a few MB) until the pictures catch up.
        const std::int64_t total = SamplesAt(frames, options.fps);
        SoundFrames(*sound, audio->Context(), total).EncodeUntil(total, *audio);
        audio->Send(nullptr);
        sound.reset();
    }

    cli::Progress progress(frames, "frames");
    for (std::uint64_t k = 0; k < frames; ++k) {
        scene.StepTo(StepsAt(k, options.fps));
        AVFrame& picture = pictures->From(scene.Surface());
        picture.pts = static_cast<std::int64_t>(gif ? StepsAt(k, options.fps) : k);
        video.Send(&picture);
        progress.Advance(k + 1, 8);
    }
    video.Send(nullptr);
    output.Finish();
}

} // namespace tavrorecord
