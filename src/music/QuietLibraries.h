// SPDX-License-Identifier: MIT
#pragma once

#include <glib.h>

namespace music {

// FluidSynth's log and ALSA's error printing, muted for the rest of the process: a greeting
// without sound says nothing about it, nor about a sound server that goes away mid-tune.
void MuteSoundLibraries();

// Mutes GLib's messages (those of FluidSynth's instrument loaders) while it lives.
class QuietGLib {
public:
    QuietGLib();
    ~QuietGLib();
    QuietGLib(const QuietGLib&) = delete;
    QuietGLib& operator=(const QuietGLib&) = delete;

private:
    GLogFunc previous_ = nullptr;
};

} // namespace music
