// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tavrorecord {

struct Tune {
    std::filesystem::path path;
    std::int64_t lengthMs = 0; // by its tempo map, to its last End of Track
};

// "music.mid" where the greeting finds it: the current directory, the program's folder, then
// the installed data folder; none when none has it.
std::optional<std::filesystem::path> TunePath();

// The tune at TunePath(). Throws RecordError when none has it or it is no tune.
Tune FindTune();

} // namespace tavrorecord
