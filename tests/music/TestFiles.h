// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace miditest {

inline std::filesystem::path OpenMsxFolder() {
    return "/usr/share/games/openttd/baseset/openmsx";
}

inline std::filesystem::path BundledTune() {
    return std::filesystem::path(TAVRO_SOURCE_DIR) / "assets" / "music.mid";
}

// The first bytes of a SoundFont and nothing after them: a look at the header takes it for
// one, a load refuses it.
inline std::vector<std::uint8_t> SoundFontHeaderOnly() {
    return {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'};
}

// The whole file, or nothing when it cannot be read.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace miditest
