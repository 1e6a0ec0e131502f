#include "FluidMediaSystem.h"

#include "AudioDrivers.h"
#include "FluidDevice.h"
#include "FluidImage.h"
#include "MediaFile.h"
#include "SoundFonts.h"

#include <algorithm>
#include <cctype>

namespace music {

namespace {

// Half the CD rate, as the sound cards of the time played MIDI: half the synthesis cost,
// which is most of what playing costs.
constexpr double SampleRate = 22050.0;
// Samples rendered per output request, 93 ms: fewer wake-ups cost less than the synthesis
// saved above, and the close still comes within a tenth of a second.
constexpr int PeriodFrames = 2048;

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

OpenResult FluidMediaSystem::Open(const std::string& elementName, PlaybackEnded ended) {
    FluidPtr<fluid_settings_t> settings(new_fluid_settings());
    if (!settings) {
        return Refused(mci::OutOfMemory);
    }
    // The device comes first, chosen by the extension; without a SoundFont there is none.
    auto fonts = PresentSoundFonts(config_.soundFonts.value_or(DefaultSoundFonts(settings.get())));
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

    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", SampleRate);
    fluid_settings_setint(settings.get(), "audio.period-size", PeriodFrames);
    FluidPtr<fluid_synth_t> synth(new_fluid_synth(settings.get()));
    if (!synth) {
        return Refused(mci::CannotLoadDriver);
    }
    FluidPtr<fluid_player_t> player(new_fluid_player(synth.get()));
    const FluidImage image = FluidReadableCopy(file.bytes, read.tune);
    if (!player ||
        fluid_player_add_mem(player.get(), image.bytes.data(), image.bytes.size()) != FLUID_OK) {
        return Refused(mci::OutOfMemory);
    }
    if (image.fixedMicrosPerQuarter) {
        fluid_player_set_tempo(player.get(), FLUID_PLAYER_TEMPO_EXTERNAL_MIDI,
                               *image.fixedMicrosPerQuarter);
    }

    FluidDevice::Sources sources{
        std::move(fonts), config_.audioDrivers.value_or(DefaultAudioDrivers(settings.get()))};
    auto device = std::make_unique<FluidDevice>(
        FluidDevice::Parts{std::move(settings), std::move(synth), std::move(player)}, read.tune,
        std::move(sources), std::move(ended));
    return {mci::Ok, ++lastDeviceId_, std::move(device)};
}

} // namespace music
