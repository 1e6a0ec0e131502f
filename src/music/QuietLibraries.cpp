// SPDX-License-Identifier: MIT
#include "QuietLibraries.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <mutex>

namespace music {

namespace {

// Silences FluidSynth and ALSA once for the whole process, and GLib only for the life of a guard
// object, by installing empty handlers.
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilentGLib(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

void MuteSoundLibraries() {
    static std::once_flag muted;
    std::call_once(muted, [] {
        for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
        snd_lib_error_set_handler(SilentAlsa);
    });
}

QuietGLib::QuietGLib() : previous_(g_log_set_default_handler(SilentGLib, nullptr)) {}

QuietGLib::~QuietGLib() {
    // Restores the handler the constructor displaced, so guards that overlap must end in reverse
    // order.
    g_log_set_default_handler(previous_, nullptr);
}

} // namespace music
