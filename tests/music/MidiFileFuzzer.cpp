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
    // The copy handed to FluidSynth is the same tune to us.
    const auto copy = midi::ReadMidiFile(music::FluidReadableCopy(bytes, tune).bytes);
    if (!copy.Accepted() || copy.tune.endTick != tune.endTick ||
        (!tune.tempo.GetDivision().smpte && copy.tune.lengthMs != tune.lengthMs)) {
        std::abort();
    }
    return 0;
}
