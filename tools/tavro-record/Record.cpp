// SPDX-License-Identifier: MIT
#include "Record.h"

#include "BoundedQueue.h"
#include "ContainerCodecs.h"
#include "EncoderThreads.h"
#include "HeadlessGreeting.h"
#include "MediaOutput.h"
#include "PacketInterleaver.h"
#include "PictureCopies.h"
#include "PictureEncoder.h"
#include "Pictures.h"
#include "RecordingMedia.h"
#include "SoundTrack.h"
#include "SurfaceColours.h"
#include "Timeline.h"
#include "Unit1.h"
#include "cli/Progress.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrorecord {
namespace {

// Frames made and not yet encoded: enough to keep both sides busy, few enough to stay small.
constexpr std::size_t FramesAhead = 3;
// How far one stream may run ahead of the other in the file.
constexpr AVRational StreamLead{1, 1};

// The muxer's options. The last GIF frame keeps its own delay, not the one before it, in the
// hundredths of a second a GIF counts. An MP4 into a file has its index moved to the front
// for a fast start; one that cannot seek back goes as fragments, each with its own index.
std::string MuxerOptions(const Options& options, const MediaTarget& target, std::uint64_t frames) {
    switch (options.container) {
    case Container::Gif: {
        const auto lastSteps = static_cast<std::int64_t>(StepsAt(frames, options.fps) -
                                                         StepsAt(frames - 1, options.fps));
        return "final_delay=" + std::to_string(av_rescale_q(lastSteps, StepDuration(), {1, 100}));
    }
    case Container::Mp4:
        return target.seekable ? "movflags=+faststart"
                               : "movflags=+frag_keyframe+delay_moov+default_base_moof";
    case Container::WebM:
        break;
    }
    return "";
}

// The recording, from inside the running program: its tune already opened and played.
void RecordProgram(const Options& options, const ProgramTune& tune, const MediaTarget& target) {
    const ContainerCodecs codecs = CodecsOf(options.container);
    const bool gif = options.container == Container::Gif;
    const std::uint64_t frames = FrameCount(options, tune.lengthMs);

    const platform::TControlCanvas& canvas = Form1->Canvas();
    const platform::PixelView pixels = canvas.Pixels();
    MediaOutput output(codecs.muxer, target);
    const SurfaceColours colours(pixels);
    // A GIF's pictures are timed in snow steps, each shown until the next step that changed it.
    const AVRational videoTimeBase = gif ? StepDuration() : AVRational{1, options.fps};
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
        audio.emplace(SoundEncoder(codecs, setup.globalHeader));
        audioStream = output.AddStream(audio->Context());
    }

    output.Open(MuxerOptions(options, target, frames).c_str());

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

std::optional<std::string> Record(const Options& options, const MediaTarget& target) {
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
                             RecordProgram(options, *tune, target);
                         } catch (...) {
                             failed = std::current_exception();
                         }
                     },
                     {.seed = options.seed, .message = options.message}});
    if (failed) {
        std::rethrow_exception(failed);
    }
    return startupFailure;
}

} // namespace tavrorecord
