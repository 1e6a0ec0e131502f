// SPDX-License-Identifier: MIT
#include "MidiWriter.h"

#include "Vlq.h"

#include <stdexcept>
#include <string_view>

namespace makemidi {

namespace {

// Serialises a song into bytes, wrapping the header and each track as a chunk of type, length and
// body. EncodeMidi checks the limits of the header fields first, then has EncodeTrack build each
// track's body in full, because AppendChunk must write the length ahead of the data. Header
// numbers are big-endian whatever the host's byte order: 480 in two bytes becomes 01 E0.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void AppendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), type.begin(), type.end());
    AppendBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> EncodeTrack(const Track& track) {
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const TimedEvent& event : track.events) {
        // Ticks are unsigned, so an earlier event would make the difference below wrap to a huge
        // delta. Equal ticks are fine and give a delta of 0.
        if (event.tick < now) {
            throw std::logic_error("track events out of time order");
        }
        AppendVlq(body, event.tick - now);
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        now = event.tick;
    }
    if (track.endTick < now) {
        throw std::logic_error("End of Track before the last event");
    }
    AppendVlq(body, track.endTick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    return body;
}

} // namespace

std::vector<std::uint8_t> EncodeMidi(const Song& song) {
    if (song.tracks.size() > 0xFFFF) {
        throw std::logic_error("a MIDI file holds at most 65535 tracks");
    }
    // A value over 0x7FFF would set the top bit of the 16-bit field, which the MIDI format reads
    // as SMPTE frame timing instead.
    if (song.division == 0 || song.division > 0x7FFF) {
        throw std::logic_error("ticks per quarter note must be 1 to 32767");
    }
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, 1, 2); // format 1: tracks played together
    AppendBigEndian(header, static_cast<std::uint32_t>(song.tracks.size()), 2);
    AppendBigEndian(header, song.division, 2);

    std::vector<std::uint8_t> file;
    AppendChunk(file, "MThd", header);
    for (const Track& track : song.tracks) {
        AppendChunk(file, "MTrk", EncodeTrack(track));
    }
    return file;
}

} // namespace makemidi
