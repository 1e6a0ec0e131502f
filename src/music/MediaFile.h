// SPDX-License-Identifier: MIT
#pragma once

#include "music/MciErrors.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace music {

// Where a file name is looked for, in order: the current directory, the program's own
// folder (so a launcher started elsewhere still finds its tune), the installed data folder.
[[nodiscard]] std::vector<std::filesystem::path> DefaultMediaFolders();

// The first place in the folders that has a file of that name, whether or not it can be
// read; none when no folder has one ("" is the current directory).
[[nodiscard]] std::optional<std::filesystem::path>
FindMediaFile(const std::string& name, const std::vector<std::filesystem::path>& folders);

// Whether the sequencer takes a file of that name: ".mid" or ".midi", in any case.
[[nodiscard]] bool IsMidiName(const std::string& name);

struct MediaFileContents {
    MciCode code = mci::Ok;
    std::vector<std::uint8_t> bytes;
};

// Reads the first file of that name found in the folders ("" is the current directory).
[[nodiscard]] MediaFileContents ReadMediaFile(const std::string& name,
                                              const std::vector<std::filesystem::path>& folders);

} // namespace music
