// SPDX-License-Identifier: MIT
#include "TrackBuilder.h"

#include "InputError.h"
#include "Vlq.h"
#include "music/MidiBytes.h"

#include <algorithm>
#include <string>
#include <utility>

namespace makemidi {

namespace {

// Collects one track's events as raw MIDI bytes stamped with absolute ticks, in the order the
// calls come. Notes and rests move position_ on, and Finish turns the list into a sorted copy with
// an end tick. SetChannel must come before notes, programs and controllers, since Status throws
// without a channel; meta events need none.
constexpr std::uint8_t ReleaseVelocity = 0x40; // the neutral value

} // namespace

void TrackBuilder::AddMeta(std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{0xFF, type};
    AppendVlq(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    Add(position_, std::move(bytes));
}

void TrackBuilder::AddText(std::uint8_t type, std::string_view text) {
    AddMeta(type, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void TrackBuilder::SetChannel(int channel) {
    channel_ = static_cast<std::uint8_t>(channel - 1);
}

void TrackBuilder::AddProgram(int program) {
    Add(position_, {Status(midi::bytes::ProgramChange), static_cast<std::uint8_t>(program - 1)});
}

void TrackBuilder::AddController(std::uint8_t controller, std::uint8_t value) {
    Add(position_, {Status(midi::bytes::ControlChange), controller, value});
}

void TrackBuilder::AddNotes(const std::vector<std::uint8_t>& pitches, std::uint8_t velocity,
                            std::uint32_t ticks) {
    HoldNotes(pitches, velocity, ticks);
    position_ = After(ticks);
}

void TrackBuilder::HoldNotes(const std::vector<std::uint8_t>& pitches, std::uint8_t velocity,
                             std::uint32_t ticks) {
    // The end is worked out first, so a note running past the limit throws before any event is
    // added.
    const std::uint32_t end = After(ticks);
    for (const std::uint8_t pitch : pitches) {
        Add(position_, {Status(midi::bytes::NoteOn), pitch, velocity});
        Add(end, {Status(midi::bytes::NoteOff), pitch, ReleaseVelocity});
    }
}

void TrackBuilder::AddRest(std::uint32_t ticks) {
    position_ = After(ticks);
}

// barTicks must not be zero, as it divides. With 1920 ticks to a bar, position 4000 is 160 ticks
// into bar 3.
void TrackBuilder::CheckBarLine(std::uint32_t barTicks) const {
    const std::uint32_t into = position_ % barTicks;
    if (into != 0) {
        throw InputError("bar line " + std::to_string(into) + " ticks into bar " +
                         std::to_string(position_ / barTicks + 1) + " (a bar is " +
                         std::to_string(barTicks) + " ticks)");
    }
}

Track TrackBuilder::Finish() const {
    Track track{events_, position_};
    // A held note does not move position_, so its note-off can lie beyond it; the track must last
    // until then.
    for (const TimedEvent& event : events_) {
        track.endTick = std::max(track.endTick, event.tick);
    }
    // Events were added in writing order, each note's off right after its on: a stable sort
    // keeps an off ahead of the next note's on at the same tick.
    std::stable_sort(track.events.begin(), track.events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    return track;
}

void TrackBuilder::Add(std::uint32_t tick, std::vector<std::uint8_t> bytes) {
    events_.push_back({tick, std::move(bytes)});
}

std::uint8_t TrackBuilder::Status(std::uint8_t kind) const {
    if (!channel_) {
        throw InputError("set the channel before the first note, program or controller");
    }
    // The low four bits of a status byte carry the channel: channel 10 is kept as 9, so a note-on
    // becomes 0x99.
    return static_cast<std::uint8_t>(kind | *channel_);
}

std::uint32_t TrackBuilder::After(std::uint32_t ticks) const {
    // position_ starts at zero and changes only to results of this method, so it stays within
    // MaxVlq and the subtraction cannot wrap.
    if (ticks > MaxVlq - position_) {
        throw InputError("the track runs past the longest time a MIDI file can hold");
    }
    return position_ + ticks;
}

} // namespace makemidi
