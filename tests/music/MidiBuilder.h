// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace miditest {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

inline Bytes Number(std::uint32_t value, int width) {
    Bytes out;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return out;
}

inline Bytes Chunk(const std::string& type, const Bytes& data) {
    Bytes out(type.begin(), type.end());
    Append(out, Number(static_cast<std::uint32_t>(data.size()), 4));
    Append(out, data);
    return out;
}

inline Bytes Header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    Bytes data = Number(format, 2);
    Append(data, Number(tracks, 2));
    Append(data, Number(division, 2));
    return Chunk("MThd", data);
}

// A track chunk from event bytes, with the End of Track appended after endDelta.
inline Bytes Track(const Bytes& events, std::uint8_t endDelta = 0) {
    Bytes data = events;
    Append(data, {endDelta, 0xFF, 0x2F, 0x00});
    return Chunk("MTrk", data);
}

inline Bytes Tempo(std::uint32_t microsPerQuarter) {
    Bytes out{0xFF, 0x51, 0x03};
    Append(out, Number(microsPerQuarter, 3));
    return out;
}

inline Bytes File(std::uint16_t format, std::uint16_t division,
                  std::initializer_list<Bytes> tracks) {
    Bytes out = Header(format, static_cast<std::uint16_t>(tracks.size()), division);
    for (const Bytes& track : tracks) {
        Append(out, track);
    }
    return out;
}

// One middle C on a piano lasting ticks (below 128) of 5.2 ms each: 96 ticks a quarter at the
// default 120 quarters a minute. Short, so a test hears something and waits little.
inline Bytes ShortTune(std::uint8_t ticks = 48) {
    return File(0, 96,
                {Track({0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, ticks, 0x80, 0x3C, 0x40})});
}

} // namespace miditest
