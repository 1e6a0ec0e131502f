// SPDX-License-Identifier: MIT
#include "MidiTrack.h"

#include "ByteCursor.h"
#include "music/MidiBytes.h"

#include <algorithm>
#include <optional>

namespace midi {

namespace {

constexpr std::uint8_t EndOfTrack = bytes::MetaEndOfTrack;
constexpr std::uint8_t SetTempo = bytes::MetaTempo;
constexpr std::uint32_t Never = TrackWalk::Never;

struct Quantity {
    Refusal refusal = Refusal::None;
    std::uint32_t value = 0;
};

// A variable-length quantity: 7 bits a byte, at most 4 bytes.
Quantity ReadQuantity(ByteCursor& cursor) {
    // Each byte adds its low 7 bits, and a set top bit announces another: 0x81 0x48 gives (1 << 7)
    // | 72 = 200. Four bytes reach 0x0FFFFFFF at most, so the value cannot overflow.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = cursor.Byte();
        if (!byte) {
            return {Refusal::EventPastEnd, 0};
        }
        value = (value << 7) | (*byte & 0x7Fu);
        if ((*byte & 0x80u) == 0) {
            return {Refusal::None, value};
        }
    }
    return {Refusal::BadNumber, 0};
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two. Expects a status below 0xF0.
std::size_t DataBytesOf(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// The lengths that players insist on for the meta events whose data they read.
bool MetaLengthFits(std::uint8_t type, std::uint32_t length) {
    switch (type) {
    case EndOfTrack:
        return length == 0;
    case SetTempo:
        return length == 3;
    case 0x54: // SMPTE offset
        return length == 5;
    case 0x58: // time signature
        return length == 4;
    case 0x59: // key signature
        return length == 2;
    default:
        return true;
    }
}

// Reads one track from front to back, keeping the current tick and the running status between
// events. Good for one walk, as Walk moves the result out.
class TrackWalker {
public:
    explicit TrackWalker(std::span<const std::uint8_t> data) : cursor_(data) {}

    // Succeeds only at an End of Track event, which sets done_; running out of data first is a
    // refusal.
    TrackWalk Walk() {
        while (!done_) {
            if (cursor_.AtEnd()) {
                return Refused(Refusal::MissingEndOfTrack);
            }
            if (const Refusal refusal = Event(); refusal != Refusal::None) {
                return Refused(refusal);
            }
        }
        result_.endTick = tick_;
        return std::move(result_);
    }

private:
    // The result keeps what was gathered before the problem, so a caller must look at the refusal
    // first.
    TrackWalk Refused(Refusal refusal) {
        result_.refusal = refusal;
        return std::move(result_);
    }

    // Reads one delta time and the event after it; on success the cursor is left at the next delta
    // time.
    Refusal Event() {
        const Quantity delta = ReadQuantity(cursor_);
        if (delta.refusal != Refusal::None) {
            return delta.refusal;
        }
        // tick_ never passes MaxTick, so the subtraction cannot wrap below zero.
        if (delta.value > MaxTick - tick_) {
            return Refusal::TooLong;
        }
        tick_ += delta.value;

        // Only looked at, not taken: under running status this byte is already the first data
        // byte, and ChannelData must still find it. After 0x90 60 100 and a delta time, 64 100 is
        // a second note on.
        const auto next = cursor_.Peek();
        if (!next) {
            return Refusal::EventPastEnd;
        }
        std::uint8_t status = *next;
        if (status < 0x80) {
            if (runningStatus_ == 0) {
                return Refusal::NoRunningStatus;
            }
            status = runningStatus_;
        } else {
            (void)cursor_.Byte();
        }

        if (status < 0xF0) {
            runningStatus_ = status;
            return ChannelData(status);
        }
        // System exclusive and meta events cancel running status.
        runningStatus_ = 0;
        if (status == bytes::SysEx || status == bytes::SysExEscape) {
            return Skip();
        }
        if (status == bytes::Meta) {
            return MetaEvent();
        }
        return Refusal::BadStatus;
    }

    Refusal ChannelData(std::uint8_t status) {
        // Ends up as the second data byte of a note on, its velocity.
        std::uint8_t last = 0;
        for (std::size_t i = 0; i < DataBytesOf(status); ++i) {
            const auto byte = cursor_.Byte();
            if (!byte) {
                return Refusal::EventPastEnd;
            }
            if (*byte >= 0x80) {
                return Refusal::BadDataByte;
            }
            last = *byte;
        }
        const std::size_t channel = status & 0x0F;
        // A note on at velocity 0 is a note off.
        if ((status & 0xF0) == 0x90 && last > 0 && result_.firstProgram[channel] == Never) {
            // Recorded only while the track has chosen no program on this channel, as later notes
            // sound with the chosen one. Ticks never go back, so the minimum keeps the first.
            result_.firstNote[channel] = std::min(result_.firstNote[channel], tick_);
        } else if ((status & 0xF0) == 0xC0) {
            result_.firstProgram[channel] = std::min(result_.firstProgram[channel], tick_);
        }
        return Refusal::None;
    }

    // System exclusive data has its length in front, so it can be passed over unread.
    Refusal Skip() {
        const Quantity length = ReadQuantity(cursor_);
        if (length.refusal != Refusal::None) {
            return length.refusal;
        }
        return cursor_.Take(length.value) ? Refusal::None : Refusal::EventPastEnd;
    }

    Refusal MetaEvent() {
        const auto type = cursor_.Byte();
        if (!type) {
            return Refusal::EventPastEnd;
        }
        const Quantity length = ReadQuantity(cursor_);
        if (length.refusal != Refusal::None) {
            return length.refusal;
        }
        const auto data = cursor_.Take(length.value);
        if (!data) {
            return Refusal::EventPastEnd;
        }
        // Must come before the data is used: it guarantees the three bytes that the tempo reads.
        if (!MetaLengthFits(*type, length.value)) {
            return Refusal::BadMetaLength;
        }
        if (*type == EndOfTrack) {
            done_ = true; // whatever follows inside the chunk is never played
        } else if (*type == SetTempo) {
            // Big-endian microseconds per quarter note: 07 A1 20 is 500000, or 120 quarters a
            // minute.
            const std::uint32_t micros =
                (std::uint32_t{(*data)[0]} << 16) | (std::uint32_t{(*data)[1]} << 8) | (*data)[2];
            if (micros == 0) {
                return Refusal::BadTempo;
            }
            result_.tempoChanges.push_back({tick_, micros});
        }
        return Refusal::None;
    }

    ByteCursor cursor_;
    TrackWalk result_;
    std::uint32_t tick_ = 0;
    // The last channel status, or 0 when none is in effect; real ones are 0x80 or more.
    std::uint8_t runningStatus_ = 0;
    bool done_ = false;
};

} // namespace

TrackWalk WalkTrack(std::span<const std::uint8_t> data) {
    return TrackWalker(data).Walk();
}

} // namespace midi
