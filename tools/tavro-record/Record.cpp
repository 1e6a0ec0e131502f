// SPDX-License-Identifier: MIT
#include "Record.h"

#include "BoundedQueue.h"
#include "GifFrames.h"
#include "HeadlessGreeting.h"
#include "MediaOutput.h"
#include "PacketInterleaver.h"
#include "Pictures.h"
#include "RecordingMedia.h"
#include "SoundFrames.h"
#include "StreamEncoder.h"
#include "SurfaceColours.h"
#include "Unit1.h"
#include "Vp9Encoder.h"
#include "cli/Progress.h"
#include "music/OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <malloc.h>
#include <optional>
#include <string>
#include <variant>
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
};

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

// The rendered sound is float: keep it float where the encoder takes it.
AVSampleFormat FloatFormatOf(const AVCodec& codec) {
    for (const AVSampleFormat* f = codec.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP) {
            return *f;
        }
    }
    return codec.sample_fmts[0];
}

// Frames made and not yet encoded: enough to keep both sides busy, few enough to stay small.
constexpr std::size_t FramesAhead = 3;
// How far one stream may run ahead of the other in the file.
constexpr AVRational StreamLead{1, 1};

// Where the pictures go: x264 through FFmpeg for an MP4; for a WebM and a GIF, encoders of our
// own that code only what the snow changed.
using PictureEncoder = std::variant<StreamEncoder, Vp9Encoder, GifFrames>;

struct VideoSetup {
    const Options& options;
    const ContainerCodecs& codecs;
    int width; // of the pictures
    int height;
    int colours; // of the surface
    AVRational timeBase;
    bool globalHeader;
};

StreamEncoder X264Encoder(const VideoSetup& setup) {
    return StreamEncoder(
        setup.codecs.video,
        [&](AVCodecContext& c) {
            c.width = setup.width;
            c.height = setup.height;
            c.time_base = setup.timeBase;
            c.framerate = {setup.options.fps, 1};
            DescribeYuvColours(c);
        },
        setup.codecs.videoOptions, setup.globalHeader);
}

// Makes the pictures' encoder and adds its stream; the stream's index.
int AddVideo(std::optional<PictureEncoder>& encoder, const VideoSetup& setup, MediaOutput& output) {
    switch (setup.options.container) {
    case Container::Mp4: {
        const auto& x264 = std::get<StreamEncoder>(encoder.emplace(X264Encoder(setup)));
        return output.AddStream(x264.Context());
    }
    case Container::WebM: {
        const auto& vp9 = std::get<Vp9Encoder>(encoder.emplace(
            std::in_place_type<Vp9Encoder>, setup.width, setup.height, setup.options.fps));
        return output.AddStream(vp9.Parameters(), setup.timeBase);
    }
    case Container::Gif:
        break;
    }
    const auto& gif = std::get<GifFrames>(
        encoder.emplace(std::in_place_type<GifFrames>, setup.width, setup.height, setup.colours));
    return output.AddStream(gif.Parameters(), setup.timeBase);
}

// The tune, rendered and encoded as it comes after `silence` samples, to exactly `total`.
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
    malloc_trim(0);
}

// Encodes the frames as they come, then drains the encoder (`send` of null).
template <class Encoder>
void EncodeVideo(Encoder& encoder, BoundedQueue<FramePtr>& frames, const PacketSink& sink) {
    while (std::optional<FramePtr> frame = frames.Pop()) {
        encoder.Send(frame->get(), sink);
    }
    encoder.Send(nullptr, sink);
}

// Runs `work` on a thread of its own; on failure stops the others through `stop`.
template <class Work, class Stop> std::future<void> Spawn(Work work, Stop stop) {
    return std::async(std::launch::async, [work = std::move(work), stop = std::move(stop)] {
        try {
            work();
        } catch (...) {
            stop();
            throw;
        }
    });
}

// The first error of the threads, the cause rather than the threads it stopped.
void RethrowFirst(std::vector<std::future<void>>& threads, std::exception_ptr producer) {
    std::exception_ptr cause = producer;
    for (auto& thread : threads) {
        try {
            thread.get();
        } catch (const PacketInterleaver::Stopped&) {
        } catch (...) {
            if (!cause) {
                cause = std::current_exception();
            }
        }
    }
    if (cause) {
        std::rethrow_exception(cause);
    }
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

namespace {

constexpr double GifSeconds = 10;
constexpr double SecondsAfterTune = 2;

// Copies of the picture for the encoder's queue, their buffers used again once it lets go.
class PictureCopies {
public:
    FramePtr Copy(const AVFrame& picture) {
        AVFrame* free = nullptr;
        for (const FramePtr& frame : frames_) {
            if (av_frame_is_writable(frame.get()) != 0) {
                free = frame.get();
                break;
            }
        }
        if (free == nullptr) {
            FramePtr made(av_frame_alloc());
            if (!made) {
                throw RecordError("out of memory for a picture");
            }
            made->format = picture.format;
            made->width = picture.width;
            made->height = picture.height;
            Check(av_frame_get_buffer(made.get(), 0), "no memory for a picture");
            free = frames_.emplace_back(std::move(made)).get();
        }
        Check(av_frame_copy(free, &picture), "cannot copy a picture");
        free->pts = picture.pts;
        FramePtr reference(av_frame_clone(free));
        if (!reference) {
            throw RecordError("out of memory for a picture");
        }
        return reference;
    }

private:
    std::vector<FramePtr> frames_;
};

// The recording, from inside the running program: its tune already opened and played.
void RecordProgram(const Options& options, const ProgramTune& tune,
                   const std::filesystem::path& path) {
    const ContainerCodecs codecs = CodecsOf(options.container);
    const bool gif = options.container == Container::Gif;
    const double seconds = options.seconds ? *options.seconds
                           : gif           ? GifSeconds
                                 : static_cast<double>(tune.lengthMs) / 1000 + SecondsAfterTune;
    const auto frames = static_cast<std::uint64_t>(
        std::max(1.0, std::round(seconds * static_cast<double>(options.fps))));

    const platform::TControlCanvas& canvas = Form1->Canvas();
    const CanvasPixels pixels{canvas.Bits(), canvas.Width(), canvas.Height(), canvas.Stride()};
    MediaOutput output(codecs.muxer, path);
    const SurfaceColours colours(pixels);
    // A GIF counts its delays in hundredths of a second: one a snow step.
    const AVRational videoTimeBase = gif ? AVRational{1, 100} : AVRational{1, options.fps};
    const VideoSetup setup{.options = options,
                           .codecs = codecs,
                           .width = pixels.width * options.scale,
                           .height = pixels.height * options.scale,
                           .colours = static_cast<int>(colours.Colours().size()),
                           .timeBase = videoTimeBase,
                           .globalHeader = output.WantsGlobalHeader()};
    std::optional<PictureEncoder> video;
    const int videoStream = AddVideo(video, setup, output);

    std::optional<StreamEncoder> audio;
    int audioStream = -1;
    if (options.music && tune.playedAtMs && codecs.audio != nullptr) {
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

    PacketInterleaver interleaver(output, audio ? 2 : 1, StreamLead);
    BoundedQueue<FramePtr> made(FramesAhead);
    const auto stopAll = [&] {
        interleaver.Stop();
        made.Stop();
    };
    std::vector<std::future<void>> threads;
    threads.push_back(Spawn(
        [&] {
            const PacketSink sink = [&](AVPacket& p) {
                interleaver.Put(videoStream, p, videoTimeBase);
            };
            std::visit([&](auto& encoder) { EncodeVideo(encoder, made, sink); }, *video);
            interleaver.End(videoStream);
        },
        stopAll));
    if (audio) {
        const auto silence = static_cast<std::int64_t>(*tune.playedAtMs * SampleRate / 1000);
        threads.push_back(Spawn(
            [&, silence] {
                EncodeSound(tune.path, silence, *audio, SamplesAt(frames, options.fps),
                            [&](AVPacket& p) {
                                interleaver.Put(audioStream, p, audio->Context().time_base);
                            });
                interleaver.End(audioStream);
            },
            stopAll));
    }

    // This thread runs the program and turns its canvas into pictures, in order: frame k is
    // the canvas after StepsAt(k) ticks of Timer1.
    std::exception_ptr producerError;
    try {
        const auto pictures =
            gif ? PalettePictures(colours, pixels.width, pixels.height, options.scale)
                : YuvPictures(colours, pixels.width, pixels.height, options.scale);
        PictureCopies copies;
        cli::Progress progress(frames, "frames");
        std::uint64_t ticks = 0;
        for (std::uint64_t k = 0; k < frames; ++k) {
            AdvanceTicks(StepsAt(k, options.fps) - ticks);
            ticks = StepsAt(k, options.fps);
            AVFrame& picture = pictures->From(pixels);
            picture.pts = static_cast<std::int64_t>(gif ? ticks : k);
            if (!made.Push(copies.Copy(picture))) {
                break; // an encoder failed: its error is the one to tell
            }
            progress.Advance(k + 1, 16);
        }
        made.Close();
    } catch (...) {
        producerError = std::current_exception();
        stopAll();
    }
    RethrowFirst(threads, producerError);
    output.Finish();
}

} // namespace

std::optional<std::string> Record(const Options& options, const std::filesystem::path& path) {
    Random.FixedSeed = options.seed;
    SkyMessage = options.message;
    const auto tune = std::make_shared<ProgramTune>();
    std::exception_ptr failed;
    const auto startupFailure =
        RunHeadless({"tavro-record",
                     [&](music::MediaHost) -> std::shared_ptr<music::MediaSystem> {
                         return std::make_shared<RecordingMediaSystem>(tune);
                     },
                     true,
                     [&] {
                         try {
                             RecordProgram(options, *tune, path);
                         } catch (...) {
                             failed = std::current_exception();
                         }
                     }});
    if (failed) {
        std::rethrow_exception(failed);
    }
    return startupFailure;
}

} // namespace tavrorecord
