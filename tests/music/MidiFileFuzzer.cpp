// SPDX-License-Identifier: MIT
// Any bytes: the reader never reads out of bounds, and what it accepts holds together.
#include "FluidImage.h"
#include "music/MidiFile.h"
#include "music/MidiTrack.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto read = midi::ReadMidiFile(bytes);
    if (!read.Accepted()) {
        return 0;
    }
    const midi::MidiTune& tune = read.tune;
    if (tune.tracks.size() != tune.trackCount || tune.lengthMs > midi::MaxLengthMs ||
        tune.endTick > midi::MaxTick || tune.tempo.MsAt(tune.endTick) != tune.lengthMs) {
        std::abort();
    }
    for (const midi::ChunkSpan& track : tune.tracks) {
        if (track.offset > size || track.size > size - track.offset) {
            std::abort();
        }
    }
    // The copy handed to FluidSynth is the same tune to us. Under SMPTE time the player
    // holds the copy's tempo fixed, so only its ticks must agree: read with the tempo events
    // that SMPTE time ignores, the copy may even seem longer than a day.
    const bool smpte = tune.tempo.GetDivision().smpte;
    const auto copy = midi::ReadMidiFile(music::FluidReadableCopy(bytes, tune).bytes);
    if (smpte && copy.refusal == midi::Refusal::TooLong) {
        return 0;
    }
    if (!copy.Accepted() || copy.tune.endTick != tune.endTick ||
        (!smpte && copy.tune.lengthMs != tune.lengthMs)) {
        std::abort();
    }
    return 0;
}
