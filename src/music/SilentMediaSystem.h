// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"

#include <filesystem>
#include <vector>

namespace music {

// Opens a tune as the FluidSynth system does (a MIDI file name, found where the program looks
// for it, a Standard MIDI File that FluidSynth can hold) and plays nothing, with no SoundFont
// and no sound output: for the tools that run the program without sound.
class SilentMediaSystem final : public MediaSystem {
public:
    SilentMediaSystem(); // looks where the program looks (DefaultMediaFolders)
    explicit SilentMediaSystem(std::vector<std::filesystem::path> folders);

    [[nodiscard]] OpenResult Open(const std::string& elementName, PlaybackEnded ended) override;

private:
    std::vector<std::filesystem::path> folders_;
    std::uint32_t lastDeviceId_ = 0;
};

} // namespace music
