// SPDX-License-Identifier: MIT
#pragma once

#include "MidiRefusal.h"
#include "TempoMap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace midi {

// Where one announced track's data lies in the file.
struct ChunkSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct MidiTune {
    std::uint16_t format = 0;
    std::uint16_t trackCount = 0;
    TempoMap tempo;
    std::uint32_t endTick = 0; // the latest End of Track over all tracks
    std::int64_t lengthMs = 0;
    // Bit c: channel c plays a note before it chooses a program (or never chooses one), so
    // plays it with the default program.
    std::uint16_t defaultProgramChannels = 0;
    std::vector<ChunkSpan> tracks;
};

struct MidiReadResult {
    Refusal refusal = Refusal::None;
    MidiTune tune; // meaningful only when accepted

    [[nodiscard]] bool Accepted() const { return refusal == Refusal::None; }
};

// The longest tune we believe in: a day.
inline constexpr std::int64_t MaxLengthMs = 24LL * 60 * 60 * 1000;

// Validates bytes as a Standard MIDI File and measures it. All tracks play together, as a
// synthesiser plays them, whatever the format; chunks of other types are skipped, and
// nothing after the last announced track is read, as no player reads it.
[[nodiscard]] MidiReadResult ReadMidiFile(std::span<const std::uint8_t> bytes);

} // namespace midi
