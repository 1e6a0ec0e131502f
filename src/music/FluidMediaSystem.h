// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace music {

// What the FluidSynth system searches; each list left empty takes its default.
struct FluidConfig {
    std::optional<std::vector<std::filesystem::path>> mediaFolders; // see DefaultMediaFolders
    std::optional<std::vector<std::string>> soundFonts;             // see DefaultSoundFonts
    std::optional<std::vector<std::string>> audioDrivers;           // see DefaultAudioDrivers
};

// The MIDI sequencer of our media layer: Standard MIDI Files on FluidSynth 2.
class FluidMediaSystem final : public MediaSystem {
public:
    FluidMediaSystem(FluidConfig config, MediaHost host);

    [[nodiscard]] OpenResult Open(const std::string& elementName, PlaybackEnded ended) override;

private:
    FluidConfig config_;
    MediaHost host_;
    std::uint32_t lastDeviceId_ = 0;
};

} // namespace music
