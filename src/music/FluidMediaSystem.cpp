// SPDX-License-Identifier: MIT
#include "FluidMediaSystem.h"

#include "AudioDrivers.h"
#include "FluidDevice.h"
#include "FluidImage.h"
#include "MediaFile.h"
#include "QuietLibraries.h"
#include "SoundFonts.h"
#include "Synthesis.h"

#include <algorithm>
#include <cctype>

namespace music {

namespace {

// As the desktop entry names the program, so that mixers show whose sound it is.
constexpr const char* ApplicationName = "TAVRO pour WINDOWS 95/NT !";

bool IsMidiName(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mid" || extension == ".midi";
}

OpenResult Refused(MciCode code) {
    return {code, 0, nullptr};
}

} // namespace

FluidMediaSystem::FluidMediaSystem(FluidConfig config) : config_(std::move(config)) {
    MuteSoundLibraries();
}

OpenResult FluidMediaSystem::Open(const std::string& elementName, PlaybackEnded ended) {
    const FluidPtr<fluid_settings_t> probe(new_fluid_settings());
    if (!probe) {
        return Refused(mci::OutOfMemory);
    }
    // The device comes first, chosen by the extension; without a SoundFont there is none.
    auto fonts = PresentSoundFonts(config_.soundFonts.value_or(DefaultSoundFonts(probe.get())));
    if (!IsMidiName(elementName) || fonts.empty()) {
        return Refused(mci::NoDeviceForExtension);
    }

    const MediaFileContents file =
        ReadMediaFile(elementName, config_.mediaFolders.value_or(DefaultMediaFolders()));
    if (file.code != mci::Ok) {
        return Refused(file.code);
    }
    const midi::MidiReadResult read = midi::ReadMidiFile(file.bytes);
    if (!read.Accepted() || read.tune.trackCount > FluidMaxTracks) {
        return Refused(mci::InvalidFile);
    }

    FluidDevice::Sources sources{std::move(fonts),
                                 config_.audioDrivers.value_or(DefaultAudioDrivers(probe.get())),
                                 StreamIdentity{ApplicationName, "tavro", "tavro", elementName}};
    auto device = std::make_unique<FluidDevice>(FluidReadableCopy(file.bytes, read.tune), read.tune,
                                                std::move(sources), std::move(ended));
    return {mci::Ok, ++lastDeviceId_, std::move(device)};
}

} // namespace music
