// SPDX-License-Identifier: MIT
#include "Record.h"

#include "MediaOutput.h"
#include "Pictures.h"
#include "SoundFrames.h"
#include "StreamEncoder.h"
#include "SurfaceColours.h"
#include "cli/Progress.h"
#include "music/OfflineRender.h"
#include "snowscene/GreetingScene.h"
#include "snowscene/PaintedWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

namespace tavrorecord {
namespace {

struct ContainerCodecs {
    const char* muxer;
    const char* video;
    const char* videoOptions;
    const char* audio;
    const char* audioOptions;
    int audioBitRate;
    std::uint64_t runs; // encoders side by side, at the most
};

// x264 superfast at quality 17 and realtime VP9 keep the snow's one-pixel flakes within 40 dB
// and record faster than real time; AAC's fast coder takes half the time of its default. Two x264
// threads a run, on slices of one frame: frame threads are faster but hold about 9 MB more a run,
// which with the synthesiser rendering beside the pictures passes 200 MB.
ContainerCodecs CodecsOf(Container container) {
    switch (container) {
    case Container::Mp4:
        return {.muxer = "mp4",
                .video = "libx264",
                .videoOptions =
                    "preset=superfast:crf=17:threads=2:profile=high:x264-params=sliced-threads=1",
                .audio = "aac",
                .audioOptions = "aac_coder=fast",
                .audioBitRate = 192000,
                .runs = 3};
    case Container::WebM:
        // A libvpx encoder takes about 100 MB: one run only.
        return {.muxer = "webm",
                .video = "libvpx-vp9",
                .videoOptions = "deadline=realtime:cpu-used=8:row-mt=1:crf=24:b=0:lag-in-frames=0",
                .audio = "libopus",
                .audioOptions = "",
                .audioBitRate = 128000,
                .runs = 1};
    case Container::Gif:
        break;
    }
    return {.muxer = "gif",
            .video = "gif",
            .videoOptions = "",
            .audio = nullptr,
            .audioOptions = "",
            .audioBitRate = 0,
            .runs = 3};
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

// The frames of a recording are cut into runs encoded side by side, each from a scene of its
// own stepped to the run's start: the snow is the same, as the seed is. A run starts on a key
// frame; without B-frames its packets follow the last run's in order.
constexpr std::uint64_t MinRunSeconds = 2;

struct VideoSetup {
    const Options& options;
    const ContainerCodecs& codecs;
    std::uint32_t seed;
    SurfaceColours colours;
    bool gif;
    bool globalHeader;
};

StreamEncoder VideoEncoder(const VideoSetup& setup) {
    const Options& options = setup.options;
    return StreamEncoder(
        setup.codecs.video,
        [&](AVCodecContext& c) {
            c.width = snowscene::ClientWidth * options.scale;
            c.height = snowscene::ClientHeight * options.scale;
            // A GIF counts its delays in hundredths of a second: one a snow step.
            c.time_base = setup.gif ? AVRational{1, 100} : AVRational{1, options.fps};
            c.framerate = {options.fps, 1};
            c.max_b_frames = 0;
            if (setup.gif) {
                c.pix_fmt = AV_PIX_FMT_PAL8;
            } else {
                DescribeYuvColours(c);
            }
        },
        setup.codecs.videoOptions, setup.globalHeader);
}

struct Run {
    std::uint64_t first, last; // frames first to last - 1
    std::vector<PacketPtr> packets;
};

// Keeps an encoder's packets for the muxer, which takes them from one thread only.
PacketSink KeepIn(std::vector<PacketPtr>& packets) {
    return [&packets](AVPacket& packet) {
        PacketPtr copy(av_packet_alloc());
        if (!copy) {
            throw RecordError("out of memory for a packet");
        }
        av_packet_move_ref(copy.get(), &packet);
        packets.push_back(std::move(copy));
    };
}

// The tune, rendered and encoded as it comes, to exactly `total` samples.
void EncodeSound(const std::filesystem::path& tune, StreamEncoder& encoder, std::int64_t total,
                 std::vector<PacketPtr>& packets) {
    const PacketSink keep = KeepIn(packets);
    SoundFrames frames(SampleRate, 2, encoder.Context(), total);
    music::RenderTuneOffline(tune.string(), SampleRate, [&](std::span<const float> block) {
        frames.Add(block, encoder, keep);
    });
    frames.Finish(encoder, keep);
    encoder.Send(nullptr, keep);
    // The synthesiser and its SoundFont are gone: their memory goes back while the pictures go on.
    malloc_trim(0);
}

void EncodeRun(const VideoSetup& setup, StreamEncoder& encoder, Run& run,
               std::atomic<std::uint64_t>& done) {
    const int fps = setup.options.fps;
    const int scale = setup.options.scale;
    snowscene::GreetingScene scene(setup.seed, setup.options.message);
    const auto pictures =
        setup.gif
            ? PalettePictures(setup.colours, snowscene::ClientWidth, snowscene::ClientHeight, scale)
            : YuvPictures(setup.colours, snowscene::ClientWidth, snowscene::ClientHeight, scale);
    const PacketSink keep = KeepIn(run.packets);
    for (std::uint64_t k = run.first; k < run.last; ++k) {
        scene.StepTo(StepsAt(k, fps));
        AVFrame& picture = pictures->From(scene.Surface());
        picture.pts = static_cast<std::int64_t>(setup.gif ? StepsAt(k, fps) : k);
        encoder.Send(&picture, keep);
        ++done;
    }
    encoder.Send(nullptr, keep);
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

void Record(const Options& options, std::uint64_t frames,
            const std::optional<std::filesystem::path>& tune, const std::filesystem::path& path) {
    const ContainerCodecs codecs = CodecsOf(options.container);
    const bool gif = options.container == Container::Gif;
    // Every run needs the same seed: the clock is read once, as the program reads it.
    const std::uint32_t seed =
        options.seed ? *options.seed
                     : snow::MillisecondsSinceMidnightUtc(std::chrono::system_clock::now());
    MediaOutput output(codecs.muxer, path);
    const VideoSetup setup{
        options, codecs,
        seed,    SurfaceColours(snowscene::GreetingScene(seed, options.message).Surface()),
        gif,     output.WantsGlobalHeader()};

    std::vector<StreamEncoder> encoders;
    encoders.push_back(VideoEncoder(setup));
    const int videoStream = output.AddStream(encoders.front().Context());
    const AVRational videoTimeBase = encoders.front().Context().time_base;

    std::optional<StreamEncoder> audio;
    int audioStream = -1;
    if (tune && codecs.audio != nullptr) {
        audio.emplace(
            codecs.audio,
            [&](AVCodecContext& c) {
                c.sample_rate = SampleRate;
                c.time_base = {1, SampleRate};
                c.bit_rate = codecs.audioBitRate;
                av_channel_layout_default(&c.ch_layout, 2);
                c.sample_fmt = FloatFormatOf(*c.codec);
            },
            codecs.audioOptions, setup.globalHeader);
        audioStream = output.AddStream(audio->Context());
    }

    // The last GIF frame keeps its own delay, not the one before it.
    const std::string gifOptions =
        "final_delay=" +
        std::to_string(StepsAt(frames, options.fps) - StepsAt(frames - 1, options.fps));
    output.Open(gif                                   ? gifOptions.c_str()
                : options.container == Container::Mp4 ? "movflags=+faststart"
                                                      : "");

    std::vector<PacketPtr> soundPackets;
    std::future<void> sound;
    if (audio) {
        sound = std::async(std::launch::async, [&] {
            EncodeSound(*tune, *audio, SamplesAt(frames, options.fps), soundPackets);
        });
    }

    const std::uint64_t runs = std::clamp<std::uint64_t>(
        frames / (MinRunSeconds * static_cast<std::uint64_t>(options.fps)), 1, codecs.runs);
    std::vector<Run> parts;
    for (std::uint64_t i = 0; i < runs; ++i) {
        parts.push_back({frames * i / runs, frames * (i + 1) / runs, {}});
        if (i > 0) {
            encoders.push_back(VideoEncoder(setup));
        }
    }
    std::atomic<std::uint64_t> done{0};
    std::vector<std::future<void>> running;
    for (std::uint64_t i = 0; i < runs; ++i) {
        running.push_back(std::async(std::launch::async,
                                     [&, i] { EncodeRun(setup, encoders[i], parts[i], done); }));
    }
    cli::Progress progress(frames, "frames");
    for (std::uint64_t i = 0; i < runs; ++i) {
        while (running[i].wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            progress.Advance(done, 1);
        }
    }
    if (sound.valid()) {
        sound.get();
        // The muxer holds the sound's packets (a few MB) until the pictures catch up.
        for (PacketPtr& packet : soundPackets) {
            output.Write(*packet, audio->Context().time_base, audioStream);
        }
        soundPackets.clear();
    }
    for (std::uint64_t i = 0; i < runs; ++i) {
        running[i].get(); // a run's error, in the order of the runs
        for (PacketPtr& packet : parts[i].packets) {
            output.Write(*packet, videoTimeBase, videoStream);
        }
        parts[i].packets.clear();
    }
    output.Finish();
}

} // namespace tavrorecord
