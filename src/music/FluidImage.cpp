// SPDX-License-Identifier: MIT
#include "FluidImage.h"

namespace music {

namespace {

// Rewrites a parsed MIDI tune as a plain file: a 6-byte header, then the track chunks alone, their
// data copied unchanged. FluidReadableCopy settles the time division first, then appends
// everything in file order through PutNumber, which writes the highest byte first (480 in 2 bytes
// is 01 E0), and PutType.
void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutType(std::vector<std::uint8_t>& out, const char (&type)[5]) {
    // The array's fifth character is the terminating zero, which must stay out of the file.
    out.insert(out.end(), type, type + 4);
}

} // namespace

FluidImage FluidReadableCopy(std::span<const std::uint8_t> file, const midi::MidiTune& tune) {
    FluidImage image;
    const midi::Division& division = tune.tempo.GetDivision();
    std::uint16_t ticksPerQuarter = division.ticksPerQuarter;
    if (division.smpte) {
        // A "quarter" of one second (1.001 s at 29.97 frames) holds a second's ticks.
        const bool dropFrame = division.framesPerSecond == 29;
        // The rate 29 counts 30 frames, which last 30 / 29.97 = 1.001 s, hence the longer quarter
        // below.
        const std::uint16_t framesPerSecond = dropFrame ? 30 : division.framesPerSecond;
        // At 25 frames of 40 ticks a quarter holds 1000 ticks; spread over 1000000 microseconds,
        // each lasts 1 ms, as in the source.
        ticksPerQuarter = static_cast<std::uint16_t>(framesPerSecond * division.ticksPerFrame);
        image.fixedMicrosPerQuarter = dropFrame ? 1001000u : 1000000u;
    }
    auto& out = image.bytes;
    PutType(out, "MThd");
    PutNumber(out, 6, 4);
    PutNumber(out, tune.format, 2);
    PutNumber(out, tune.trackCount, 2);
    PutNumber(out, ticksPerQuarter, 2);
    for (const midi::ChunkSpan& track : tune.tracks) {
        PutType(out, "MTrk");
        PutNumber(out, static_cast<std::uint32_t>(track.size), 4);
        const auto data = file.subspan(track.offset, track.size);
        out.insert(out.end(), data.begin(), data.end());
    }
    return image;
}

} // namespace music
