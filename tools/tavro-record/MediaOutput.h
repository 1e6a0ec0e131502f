// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"

#include <filesystem>

namespace tavrorecord {

// The output file and its muxer. Streams are added to Context() before Open(); Finish()
// writes what the muxer keeps to the end (the index, moved to the front for a fast start).
class MediaOutput {
public:
    MediaOutput(const char* muxer, const std::filesystem::path& path);
    ~MediaOutput();
    MediaOutput(const MediaOutput&) = delete;
    MediaOutput& operator=(const MediaOutput&) = delete;

    [[nodiscard]] AVFormatContext& Context() { return *context_; }
    // Whether encoders must put their set-up in the stream header rather than in packets.
    [[nodiscard]] bool WantsGlobalHeader() const;

    // Opens the file and writes the header with the muxer's options ("movflags=+faststart").
    // Throws OutputWriteError.
    void Open(const char* muxerOptions);
    // A stream for what the encoder makes; its index.
    int AddStream(const AVCodecContext& encoder);
    // A stream of packets so described, in that time base; its index.
    int AddStream(const AVCodecParameters& parameters, AVRational timeBase);
    // Sends one encoded packet, in the given time base, to the stream to be interleaved;
    // takes its data.
    void Write(AVPacket& packet, AVRational timeBase, int stream);
    // Throws OutputWriteError.
    void Finish();

private:
    AVStream& NewStream(AVRational timeBase);

    AVFormatContext* context_ = nullptr;
    bool open_ = false;
};

} // namespace tavrorecord
