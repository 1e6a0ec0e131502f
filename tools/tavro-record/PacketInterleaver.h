// SPDX-License-Identifier: MIT
#pragma once

#include "Ffmpeg.h"
#include "MediaOutput.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace tavrorecord {

// Writes the packets of several streams to the file as they are made, from the threads that
// make them. A stream more than `lead` ahead of another that is still going waits for it, so
// the muxer's interleaving holds little whatever the length, and a write error reaches every
// maker at once.
class PacketInterleaver {
public:
    // Thrown to a maker when the run was stopped elsewhere: the cause is the other side's.
    struct Stopped {};

    PacketInterleaver(MediaOutput& output, int streams, AVRational lead);

    // Writes the packet (in `timeBase`) to the stream, waiting while the stream runs ahead.
    // Throws OutputWriteError, or Stopped.
    void Put(int stream, AVPacket& packet, AVRational timeBase);
    // The stream has no more packets: the others no longer wait for it.
    void End(int stream);
    // Every maker's next Put throws Stopped.
    void Stop();

private:
    [[nodiscard]] bool FarAhead(int stream, std::int64_t time, AVRational timeBase) const;

    struct Progress {
        std::int64_t time = 0;
        AVRational timeBase{1, 1};
        bool ended = false;
    };

    MediaOutput& output_;
    AVRational lead_;
    std::mutex mutex_;
    std::condition_variable moved_;
    std::vector<Progress> streams_;
    bool stopped_ = false;
};

} // namespace tavrorecord
