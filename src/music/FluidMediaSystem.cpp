// SPDX-License-Identifier: MIT
#include "FluidMediaSystem.h"

#include "AudioDrivers.h"
#include "FluidDevice.h"
#include "FluidImage.h"
#include "MediaFile.h"
#include "QuietLibraries.h"
#include "SoundFonts.h"
#include "Synthesis.h"

namespace music {

namespace {

// Opens a named MIDI file as a FluidSynth device, or answers with the code of the first check that
// fails. Open checks the extension and the SoundFonts, then reads the file, then parses it, and
// builds the device only when all of that has passed. Refusals go through this helper, so they
// carry id 0 and no device.
OpenResult Refused(MciCode code) {
    return {code, 0, nullptr};
}

} // namespace

FluidMediaSystem::FluidMediaSystem(FluidConfig config, MediaHost host)
    : config_(std::move(config)), host_(std::move(host)) {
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
    // A tune that parses well is still refused above FluidSynth's limit: 128 tracks pass, 129 do
    // not.
    if (!read.Accepted() || read.tune.trackCount > FluidMaxTracks) {
        return Refused(mci::InvalidFile);
    }

    FluidDevice::Sources sources{
        std::move(fonts), config_.audioDrivers.value_or(DefaultAudioDrivers(probe.get())),
        StreamIdentity{host_.applicationName, "tavro", "tavro", elementName}};
    auto device = std::make_unique<FluidDevice>(FluidReadableCopy(file.bytes, read.tune), read.tune,
                                                std::move(sources), std::move(ended), host_.post);
    // Counting up before use makes the first id 1, which keeps 0 for refusals; a refused open uses
    // up no id.
    return {mci::Ok, ++lastDeviceId_, std::move(device)};
}

} // namespace music
