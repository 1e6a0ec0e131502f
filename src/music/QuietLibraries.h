#pragma once

#include <alsa/asoundlib.h>
#include <array>
#include <fluidsynth.h>
#include <glib.h>

namespace music {

// Mutes FluidSynth's log, ALSA's error printing and GLib's messages (those of FluidSynth's
// instrument loaders) while it lives: a greeting without sound says nothing about it.
class QuietLibraries {
public:
    QuietLibraries();
    ~QuietLibraries();
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;

private:
    static constexpr std::array<int, 5> LogLevels{FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO,
                                                  FLUID_DBG};

    std::array<fluid_log_function_t, LogLevels.size()> previousFluid_{};
    GLogFunc previousGLib_ = nullptr;
};

} // namespace music
