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

// veryfast x264 at quality 14 and realtime VP9 keep the snow's one-pixel flakes sharp and
// record far faster than real time; the picture barely changes between frames.
ContainerCodecs CodecsOf(Container container) {
    switch (container) {
    case Container::Mp4:
        return {"mp4", "libx264", "preset=veryfast:crf=14:profile=high", "aac", 192000};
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

void Record(const Options& options, std::uint64_t frames, const Sound* sound,
            const std::filesystem::path& path) {
    const ContainerCodecs codecs = CodecsOf(options.container);
    const bool gif = options.container == Container::Gif;
    snowscene::GreetingScene scene(options.seed);
    const auto pictures =
        gif ? PalettePictures(scene.Surface(), options.scale)
            : YuvPictures(scene.Surface().Width(), scene.Surface().Height(), options.scale);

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
    std::optional<SoundFrames> soundFrames;
    if (sound != nullptr && codecs.audio != nullptr) {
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
        soundFrames.emplace(*sound, audio->Context(), SamplesAt(frames, options.fps));
    }

    // The last GIF frame keeps its own delay, not the one before it.
    const std::string gifOptions =
        "final_delay=" +
        std::to_string(StepsAt(frames, options.fps) - StepsAt(frames - 1, options.fps));
    output.Open(gif                                   ? gifOptions.c_str()
                : options.container == Container::Mp4 ? "movflags=+faststart"
                                                      : "");

    cli::Progress progress(frames, "frames");
    for (std::uint64_t k = 0; k < frames; ++k) {
        scene.StepTo(StepsAt(k, options.fps));
        AVFrame& picture = pictures->From(scene.Surface());
        picture.pts = static_cast<std::int64_t>(gif ? StepsAt(k, options.fps) : k);
        video.Send(&picture);
        if (soundFrames) {
            soundFrames->EncodeUntil(SamplesAt(k + 1, options.fps), *audio);
        }
        progress.Advance(k + 1, 8);
    }
    video.Send(nullptr);
    if (audio) {
        audio->Send(nullptr);
    }
    output.Finish();
}

} // namespace tavrorecord
