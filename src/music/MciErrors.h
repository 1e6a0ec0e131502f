// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace music {

// The media layer's result codes. 0 is success; the numbering follows the media control
// interface, so a code read in a log means what it would mean there.
using MciCode = std::uint32_t;

namespace mci {
inline constexpr MciCode Ok = 0;
inline constexpr MciCode NoSoundOutput = 262;
inline constexpr MciCode OutOfMemory = 264;
inline constexpr MciCode CannotLoadDriver = 266;
inline constexpr MciCode FileNotFound = 275;
inline constexpr MciCode NoDeviceForExtension = 281;
inline constexpr MciCode InvalidFile = 296;
inline constexpr MciCode FileRead = 348;
} // namespace mci

// The layer's own French text for a code, or nothing when it has none.
[[nodiscard]] std::optional<std::string> MciErrorString(MciCode code);

} // namespace music
