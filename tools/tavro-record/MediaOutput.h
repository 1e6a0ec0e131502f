// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"

#include <filesystem>
#include <string>

namespace tavrorecord {

// Where the muxer writes: a file by name, which the MP4 muxer reopens to move its index to
// the front, or a descriptor it can only write on (a pipe, a FIFO, a device), which takes
// the containers' streaming forms.
struct MediaTarget {
    std::string url;
    bool seekable;

    [[nodiscard]] static MediaTarget File(const std::filesystem::path& path);
    [[nodiscard]] static MediaTarget Descriptor(int fd);
};

// The output file and its muxer. Streams are added to Context() before Open(); Finish()
// writes what the muxer keeps to the end (the index, moved to the front for a fast start).
class MediaOutput {
public:
    MediaOutput(const char* muxer, const MediaTarget& target);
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
    bool headerWritten_ = false; // and no trailer yet
};

} // namespace tavrorecord
