// SPDX-License-Identifier: MIT
#include "AudioDrivers.h"

#include "QuietLibraries.h"

#include <algorithm>

namespace music {

namespace {

// Builds the list of sound outputs to try and opens the first that starts. DefaultAudioDrivers
// puts two fixed names in front and appends what FluidSynth offers, gathered through this
// callback, whose data must point to a vector of strings. OpenAudioDriver walks such a list,
// writing each name into the same settings before it creates a driver from them.
void CollectOption(void* data, const char* /*name*/, const char* option) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(option);
}

} // namespace

std::vector<std::string> DefaultAudioDrivers(fluid_settings_t* settings) {
    std::vector<std::string> drivers{"pulseaudio", "alsa"};
    std::vector<std::string> offered;
    fluid_settings_foreach_option(settings, "audio.driver", &offered, CollectOption);
    for (const std::string& driver : offered) {
        // A name already listed keeps its earlier place, so no output is tried twice.
        if (driver != "file" &&
            std::find(drivers.begin(), drivers.end(), driver) == drivers.end()) {
            drivers.push_back(driver);
        }
    }
    return drivers;
}

FluidPtr<fluid_audio_driver_t> OpenAudioDriver(fluid_settings_t* settings,
                                               const std::vector<std::string>& drivers,
                                               fluid_audio_func_t render, void* data) {
    MuteSoundLibraries();
    const QuietGLib quiet;
    // 2048 frames a request: fewer wake-ups, and a close still waits at most one of them.
    fluid_settings_setint(settings, "audio.period-size", 2048);
    for (const std::string& driver : drivers) {
        // The driver is created from these settings, so the name must be in them first; a refused
        // name would leave the previous one there.
        if (fluid_settings_setstr(settings, "audio.driver", driver.c_str()) != FLUID_OK) {
            continue;
        }
        FluidPtr<fluid_audio_driver_t> opened(new_fluid_audio_driver2(settings, render, data));
        if (opened) {
            return opened;
        }
    }
    // Null also answers an empty list.
    return nullptr;
}

} // namespace music
