// SPDX-License-Identifier: MIT
#pragma once

#include "Song.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace makemidi {

// Lays down the events of one track, one after the other, at a running position.
// Notes and rests move the position on; everything else happens at the position.
class TrackBuilder {
public:
    [[nodiscard]] std::uint32_t Position() const { return position_; }

    void AddMeta(std::uint8_t type, const std::vector<std::uint8_t>& data);
    void AddText(std::uint8_t type, std::string_view text);

    // Channels count from 1, as musicians do; 10 is the General MIDI percussion.
    void SetChannel(int channel);
    // Programs count from 1, as in the General MIDI list.
    void AddProgram(int program);
    void AddController(std::uint8_t controller, std::uint8_t value);
    // Sounds every pitch for the given ticks, then moves on by them.
    void AddNotes(const std::vector<std::uint8_t>& pitches, std::uint8_t velocity,
                  std::uint32_t ticks);
    // Sounds every pitch for the given ticks but stays, so that what follows sounds with it.
    void HoldNotes(const std::vector<std::uint8_t>& pitches, std::uint8_t velocity,
                   std::uint32_t ticks);
    void AddRest(std::uint32_t ticks);

    // Throws InputError when the position is not at the start of a bar.
    void CheckBarLine(std::uint32_t barTicks) const;

    // The events in time order, note-offs before note-ons at the same tick; the track ends
    // at the position reached or with its last held note, whichever is later.
    [[nodiscard]] Track Finish() const;

private:
    void Add(std::uint32_t tick, std::vector<std::uint8_t> bytes);
    [[nodiscard]] std::uint8_t Status(std::uint8_t kind) const;
    [[nodiscard]] std::uint32_t After(std::uint32_t ticks) const;

    std::vector<TimedEvent> events_;
    std::uint32_t position_ = 0;
    std::optional<std::uint8_t> channel_; // 0-15 in the file
};

} // namespace makemidi
