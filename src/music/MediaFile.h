#pragma once

#include "music/MciErrors.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace music {

// Where a file name is looked for, in order: the current directory, the program's own
// folder (so a launcher started elsewhere still finds its tune), the installed data folder.
[[nodiscard]] std::vector<std::filesystem::path> DefaultMediaFolders();

struct MediaFileContents {
    MciCode code = mci::Ok;
    std::vector<std::uint8_t> bytes;
};

// Reads the first file of that name found in the folders ("" is the current directory).
[[nodiscard]] MediaFileContents ReadMediaFile(const std::string& name,
                                              const std::vector<std::filesystem::path>& folders);

} // namespace music
