// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace midi {

// Why bytes are not a Standard MIDI File we can play.
enum class Refusal : std::uint8_t {
    None,
    NotMidi,           // no "MThd" at the start
    BadHeader,         // header chunk shorter than 6 bytes or cut off
    BadFormat,         // format other than 0, 1 or 2
    NoTracks,          // the header announces no track
    BadDivision,       // zero ticks per quarter, or an unknown SMPTE frame rate
    ChunkPastEnd,      // a chunk header cut off, or a length reaching past the end
    MissingTracks,     // fewer "MTrk" chunks than announced
    BadNumber,         // a variable-length quantity longer than 4 bytes
    EventPastEnd,      // an event cut off by the end of its track
    NoRunningStatus,   // a data byte where no running status is in effect
    BadDataByte,       // a channel message data byte of 0x80 or more
    BadStatus,         // a system common or real-time status inside a track
    BadMetaLength,     // a meta event whose length its type does not allow
    BadTempo,          // a tempo of 0 microseconds per quarter
    MissingEndOfTrack, // a track chunk that ends before its End of Track
    TooLong,           // delta or total times beyond what a player can count
};

} // namespace midi
