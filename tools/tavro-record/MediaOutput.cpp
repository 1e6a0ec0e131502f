// SPDX-License-Identifier: MIT
#include "MediaOutput.h"

#include <string_view>

namespace tavrorecord {
namespace {

// Owns a muxer and its output file from creation to trailer. The calls must follow one order:
// construct, add the streams, Open, Write for each packet, then Finish. Failures in opening or
// writing the file pass through CheckWrite and raise OutputWriteError, while set-up failures raise
// a plain RecordError.
int CheckWrite(int result) {
    if (result < 0) {
        throw OutputWriteError(ErrorText(result));
    }
    return result;
}

} // namespace

MediaTarget MediaTarget::File(const std::filesystem::path& path) {
    // "file:" keeps a colon in the name from being read as a protocol.
    return {"file:" + path.string(), true};
}

MediaTarget MediaTarget::Descriptor(int fd) {
    return {"pipe:" + std::to_string(fd), false};
}

MediaOutput::MediaOutput(const char* muxer, const MediaTarget& target) {
    Check(avformat_alloc_output_context2(&context_, nullptr, muxer, target.url.c_str()),
          std::string("no ") + muxer + " muxer");
}

MediaOutput::~MediaOutput() {
    if (headerWritten_ && std::string_view(context_->oformat->name) == "gif") {
        // A run that failed: the GIF muxer frees the last packet it holds only in its trailer,
        // whose own failure changes nothing now (the others free theirs themselves).
        av_write_trailer(context_);
    }
    if (open_) {
        avio_closep(&context_->pb);
    }
    avformat_free_context(context_);
}

bool MediaOutput::WantsGlobalHeader() const {
    return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

void MediaOutput::Open(const char* muxerOptions) {
    CheckWrite(avio_open(&context_->pb, context_->url, AVIO_FLAG_WRITE));
    open_ = true;
    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, muxerOptions, "=", ":", 0);
    const int result = avformat_write_header(context_, &options);
    av_dict_free(&options);
    CheckWrite(result);
    headerWritten_ = true;
}

// The context owns the stream and frees it with itself, so callers keep only the index.
AVStream& MediaOutput::NewStream(AVRational timeBase) {
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (stream == nullptr) {
        throw RecordError("out of memory for a stream");
    }
    stream->time_base = timeBase;
    return *stream;
}

int MediaOutput::AddStream(const AVCodecContext& encoder) {
    AVStream& stream = NewStream(encoder.time_base);
    Check(avcodec_parameters_from_context(stream.codecpar, &encoder), "cannot describe the stream");
    return stream.index;
}

int MediaOutput::AddStream(const AVCodecParameters& parameters, AVRational timeBase) {
    AVStream& stream = NewStream(timeBase);
    Check(avcodec_parameters_copy(stream.codecpar, &parameters), "cannot describe the stream");
    return stream.index;
}

void MediaOutput::Write(AVPacket& packet, AVRational timeBase, int stream) {
    // The muxer may have chosen another time base for the stream in its header.
    av_packet_rescale_ts(&packet, timeBase, context_->streams[stream]->time_base);
    packet.stream_index = stream;
    CheckWrite(av_interleaved_write_frame(context_, &packet));
}

void MediaOutput::Finish() {
    headerWritten_ = false;
    CheckWrite(av_write_trailer(context_));
    open_ = false;
    const int latched = context_->pb->error;
    CheckWrite(avio_closep(&context_->pb));
    CheckWrite(latched);
}

} // namespace tavrorecord
