// SPDX-License-Identifier: MIT
#include "MidiFile.h"

#include "ByteCursor.h"
#include "MidiTrack.h"

#include <algorithm>
#include <array>
#include <optional>

namespace midi {

namespace {

using ChunkType = std::array<std::uint8_t, 4>;
constexpr ChunkType HeaderType{'M', 'T', 'h', 'd'};
constexpr ChunkType TrackType{'M', 'T', 'r', 'k'};
// Four bytes of type, then four of length.
constexpr std::size_t ChunkHeaderSize = 8;

// The data is a view into the caller's bytes, not a copy, so a chunk must not outlive them.
struct Chunk {
    ChunkType type{};
    std::span<const std::uint8_t> data;
};

// The next chunk, or nothing when its header or its data would pass the end.
std::optional<Chunk> NextChunk(ByteCursor& cursor) {
    const auto type = cursor.Take(4);
    const auto length = cursor.Number(4);
    if (!type || !length) {
        return std::nullopt;
    }
    const auto data = cursor.Take(*length);
    if (!data) {
        return std::nullopt;
    }
    Chunk chunk;
    std::copy(type->begin(), type->end(), chunk.type.begin());
    chunk.data = *data;
    return chunk;
}

// With the top bit clear the word is ticks per quarter note: 0x01E0 is 480. With it set, the high
// byte is the frame rate negated in two's complement and the low byte the ticks per frame: 0xE728
// gives 0x100 - 0xE7 = 25 frames of 0x28 = 40 ticks. A zero count of ticks is refused in both
// forms, since no time could be worked out from it.
std::optional<Division> DivisionOf(std::uint16_t word) {
    Division division;
    if ((word & 0x8000u) == 0) {
        division.ticksPerQuarter = word;
        return word == 0 ? std::nullopt : std::optional(division);
    }
    division.smpte = true;
    division.framesPerSecond = static_cast<std::uint8_t>(0x100u - (word >> 8));
    division.ticksPerFrame = static_cast<std::uint8_t>(word & 0xFFu);
    const std::uint8_t fps = division.framesPerSecond;
    // 29 is the standard's way of writing 30 drop-frame, about 29.97 frames a second.
    const bool knownRate = fps == 24 || fps == 25 || fps == 29 || fps == 30;
    return knownRate && division.ticksPerFrame != 0 ? std::optional(division) : std::nullopt;
}

MidiReadResult Refused(Refusal refusal) {
    return {refusal, {}};
}

} // namespace

// Goes through the bytes once: the header, then chunk after chunk, folding each track's walk into
// the tune. The times come last, because a tempo change in one track governs the others too. The
// first fault met decides the refusal.
MidiReadResult ReadMidiFile(std::span<const std::uint8_t> bytes) {
    ByteCursor cursor(bytes);
    const auto type = cursor.Take(4);
    if (!type || !std::equal(type->begin(), type->end(), HeaderType.begin())) {
        return Refused(Refusal::NotMidi);
    }
    const auto headerLength = cursor.Number(4);
    // Both tests must come before the unchecked dereferences below: they guarantee that the header
    // can be taken and that its three 2-byte fields are there. A longer header is accepted and its
    // extra bytes passed over.
    if (!headerLength || *headerLength < 6 || cursor.Remaining() < *headerLength) {
        return Refused(Refusal::BadHeader);
    }
    const auto header = *cursor.Take(*headerLength);
    ByteCursor fields(header);
    const auto format = static_cast<std::uint16_t>(*fields.Number(2));
    const auto trackCount = static_cast<std::uint16_t>(*fields.Number(2));
    const auto division = DivisionOf(static_cast<std::uint16_t>(*fields.Number(2)));
    if (format > 2) {
        return Refused(Refusal::BadFormat);
    }
    if (trackCount == 0) {
        return Refused(Refusal::NoTracks);
    }
    if (!division) {
        return Refused(Refusal::BadDivision);
    }

    MidiTune tune;
    tune.format = format;
    tune.trackCount = trackCount;
    std::vector<TempoChange> tempoChanges;
    std::array<std::uint32_t, 16> firstNote = TrackWalk::Unset();
    std::array<std::uint32_t, 16> firstProgram = TrackWalk::Unset();
    // Whatever follows the last announced track is never read, as by every player: files
    // often end with a stray newline or padding, shorter than a chunk header or not.
    while (tune.tracks.size() < trackCount && !cursor.AtEnd()) {
        // Worked out before NextChunk moves the cursor on. After a usual 14-byte header chunk, the
        // first track's data lies at 14 + 8 = 22.
        const std::size_t offset = cursor.Offset() + ChunkHeaderSize;
        const auto chunk = NextChunk(cursor);
        if (!chunk) {
            return Refused(Refusal::ChunkPastEnd);
        }
        // A chunk of another type does not count towards the announced tracks.
        if (chunk->type != TrackType) {
            continue;
        }
        TrackWalk walk = WalkTrack(chunk->data);
        if (walk.refusal != Refusal::None) {
            return Refused(walk.refusal);
        }
        tune.tracks.push_back({offset, chunk->data.size()});
        tune.endTick = std::max(tune.endTick, walk.endTick);
        // Never is the largest 32-bit value, so a track that leaves a channel unset cannot win the
        // minimum.
        for (std::size_t c = 0; c < firstNote.size(); ++c) {
            firstNote[c] = std::min(firstNote[c], walk.firstNote[c]);
            firstProgram[c] = std::min(firstProgram[c], walk.firstProgram[c]);
        }
        // Joined track after track, so the ticks may step back where one track's changes follow
        // another's.
        tempoChanges.insert(tempoChanges.end(), walk.tempoChanges.begin(), walk.tempoChanges.end());
    }
    if (tune.tracks.size() < trackCount) {
        return Refused(Refusal::MissingTracks);
    }
    // A channel whose first note is at tick 480 and first program change at 0 stays clear; with
    // both at 0, or with no program change at all (480 <= Never), its bit is set.
    for (std::size_t c = 0; c < firstNote.size(); ++c) {
        // At one tick in two tracks the tracks' order decides: take the default, as it may sound.
        if (firstNote[c] != TrackWalk::Never && firstNote[c] <= firstProgram[c]) {
            tune.defaultProgramChannels |= static_cast<std::uint16_t>(1u << c);
        }
    }
    tune.tempo = TempoMap(*division, tempoChanges);
    tune.lengthMs = tune.tempo.MsAt(tune.endTick);
    // A tune of exactly a day is still accepted.
    if (tune.lengthMs > MaxLengthMs) {
        return Refused(Refusal::TooLong);
    }
    return {Refusal::None, std::move(tune)};
}

} // namespace midi
