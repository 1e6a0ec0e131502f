// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The Standard MIDI File's status bytes and meta-event types, for its reader and its writer.
namespace midi::bytes {

inline constexpr std::uint8_t NoteOff = 0x80;
inline constexpr std::uint8_t NoteOn = 0x90;
inline constexpr std::uint8_t ControlChange = 0xB0;
inline constexpr std::uint8_t ProgramChange = 0xC0;
inline constexpr std::uint8_t SysEx = 0xF0;
inline constexpr std::uint8_t SysExEscape = 0xF7;
inline constexpr std::uint8_t Meta = 0xFF;

inline constexpr std::uint8_t MetaCopyright = 0x02;
inline constexpr std::uint8_t MetaTrackName = 0x03;
inline constexpr std::uint8_t MetaMarker = 0x06;
inline constexpr std::uint8_t MetaEndOfTrack = 0x2F;
inline constexpr std::uint8_t MetaTempo = 0x51;
inline constexpr std::uint8_t MetaTimeSignature = 0x58;

} // namespace midi::bytes
