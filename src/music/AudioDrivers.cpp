#include "AudioDrivers.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <array>

namespace music {

namespace {

constexpr std::array<int, 5> LogLevels{FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG};

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

// Mutes FluidSynth's log and ALSA's error printing while it lives.
class QuietLibraries {
public:
    QuietLibraries() {
        for (std::size_t i = 0; i < LogLevels.size(); ++i) {
            previous_[i] = fluid_set_log_function(LogLevels[i], nullptr, nullptr);
        }
        snd_lib_error_set_handler(SilentAlsa);
    }
    ~QuietLibraries() {
        snd_lib_error_set_handler(nullptr);
        for (std::size_t i = 0; i < LogLevels.size(); ++i) {
            fluid_set_log_function(LogLevels[i], previous_[i], nullptr);
        }
    }
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;

private:
    std::array<fluid_log_function_t, LogLevels.size()> previous_{};
};

void CollectOption(void* data, const char* /*name*/, const char* option) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(option);
}

} // namespace

std::vector<std::string> DefaultAudioDrivers(fluid_settings_t* settings) {
    std::vector<std::string> drivers{"pulseaudio", "alsa"};
    std::vector<std::string> offered;
    fluid_settings_foreach_option(settings, "audio.driver", &offered, CollectOption);
    for (const std::string& driver : offered) {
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
    const QuietLibraries quiet;
    for (const std::string& driver : drivers) {
        if (fluid_settings_setstr(settings, "audio.driver", driver.c_str()) != FLUID_OK) {
            continue;
        }
        FluidPtr<fluid_audio_driver_t> opened(new_fluid_audio_driver2(settings, render, data));
        if (opened) {
            return opened;
        }
    }
    return nullptr;
}

} // namespace music
