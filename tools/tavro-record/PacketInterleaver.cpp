// SPDX-License-Identifier: MIT
#include "PacketInterleaver.h"

namespace tavrorecord {

// Lets threads share one MediaOutput while keeping their streams close in time. Put blocks a
// stream that is more than lead_ ahead of another unfinished one, then writes under the mutex, so
// the muxer sees one call at a time. Each step forward, end or stop wakes the waiting threads to
// check again.
PacketInterleaver::PacketInterleaver(MediaOutput& output, int streams, AVRational lead)
    : output_(output), lead_(lead), streams_(static_cast<std::size_t>(streams)) {}

bool PacketInterleaver::FarAhead(int stream, std::int64_t time, AVRational timeBase) const {
    for (std::size_t other = 0; other < streams_.size(); ++other) {
        const Progress& p = streams_[other];
        if (static_cast<int>(other) == stream || p.ended) {
            continue;
        }
        // The lead is one unit of lead_ in the other stream's ticks: 1/2 s at a time base of
        // 1/1000 is 500.
        const std::int64_t limit = p.time + av_rescale_q(1, lead_, p.timeBase);
        if (av_compare_ts(time, timeBase, limit, p.timeBase) > 0) {
            return true;
        }
    }
    return false;
}

void PacketInterleaver::Put(int stream, AVPacket& packet, AVRational timeBase) {
    const std::int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    std::unique_lock lock(mutex_);
    moved_.wait(lock, [&] { return stopped_ || !FarAhead(stream, time, timeBase); });
    if (stopped_) {
        throw Stopped{};
    }
    Progress& self = streams_[static_cast<std::size_t>(stream)];
    self.time = time;
    self.timeBase = timeBase;
    // The lock is held until the write is done, so woken threads cannot write in between.
    moved_.notify_all();
    try {
        output_.Write(packet, timeBase, stream);
    } catch (...) {
        // The failed stream may never move again, so the others are released with Stopped instead
        // of waiting for it.
        stopped_ = true;
        moved_.notify_all();
        throw;
    }
}

void PacketInterleaver::End(int stream) {
    const std::lock_guard lock(mutex_);
    // FarAhead skips ended streams; otherwise a short stream would block the longer ones for good.
    streams_[static_cast<std::size_t>(stream)].ended = true;
    moved_.notify_all();
}

void PacketInterleaver::Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    moved_.notify_all();
}

} // namespace tavrorecord
