// SPDX-License-Identifier: MIT
#include "SoundFonts.h"

#include "QuietLibraries.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace music {

namespace {

// A SoundFont, SF2 or SF3, is a RIFF file of form "sfbk".
bool IsSoundFontFile(const std::filesystem::path& path) {
    std::array<char, 12> head{};
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), head.size());
    const std::string_view read(head.data(), head.size());
    // A file that did not open or holds fewer than 12 bytes leaves the stream failed and is
    // refused. Bytes 4 to 7, the RIFF size, are not checked.
    return in && read.substr(0, 4) == "RIFF" && read.substr(8, 4) == "sfbk";
}

} // namespace

std::vector<std::string> DefaultSoundFonts(fluid_settings_t* settings) {
    std::vector<std::string> fonts;
    char* named = nullptr;
    // The call allocates a copy of the setting, which must go back through fluid_free once the
    // vector has its own.
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &named) == FLUID_OK &&
        named != nullptr) {
        fonts.emplace_back(named);
        fluid_free(named);
    }
    for (const char* path :
         {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
          "/usr/share/sounds/sf2/default-GM.sf2"}) {
        fonts.emplace_back(path);
    }
    return fonts;
}

std::vector<std::string> PresentSoundFonts(const std::vector<std::string>& candidates) {
    std::vector<std::string> present;
    for (const std::string& candidate : candidates) {
        std::error_code error;
        // Resolves links, so two names of one file become the same string and the search below can
        // drop the second. A missing path sets error instead of throwing, and the candidate is
        // skipped.
        const auto real = std::filesystem::canonical(candidate, error);
        if (error || !std::filesystem::is_regular_file(real, error) || !IsSoundFontFile(real)) {
            continue;
        }
        if (std::find(present.begin(), present.end(), real.string()) == present.end()) {
            present.push_back(real.string());
        }
    }
    return present;
}

namespace {

bool LoadFirst(fluid_synth_t* synth, const std::vector<std::string>& fonts, bool choosePresets) {
    MuteSoundLibraries();
    const QuietGLib quiet;
    // Stops at the first font that loads, so later ones cost nothing; an empty list gives false.
    return std::any_of(fonts.begin(), fonts.end(), [&](const std::string& font) {
        return fluid_synth_sfload(synth, font.c_str(), choosePresets ? 1 : 0) != FLUID_FAILED;
    });
}

} // namespace

bool LoadFirstSoundFont(fluid_synth_t* synth, const std::vector<std::string>& fonts) {
    return LoadFirst(synth, fonts, true);
}

bool LoadFirstSoundFont(fluid_synth_t* synth, const std::vector<std::string>& fonts,
                        std::uint16_t channels) {
    // Loaded without choosing presets, so that the loop below decides which channels get one.
    if (!LoadFirst(synth, fonts, false)) {
        return false;
    }
    // Program 0 of bank 0, or of the drum bank on the drum channel, as a reset chooses.
    for (int channel = 0; channel < 16; ++channel) {
        // Bit c stands for channel c: 0x0201 picks channels 0 and 9 and leaves the others without
        // a program change.
        if ((channels & (1u << channel)) != 0) {
            fluid_synth_program_change(synth, channel, 0);
        }
    }
    return true;
}

} // namespace music
