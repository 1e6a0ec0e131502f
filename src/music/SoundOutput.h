// SPDX-License-Identifier: MIT
#pragma once

#include "FluidHandles.h"
#include "StreamIdentity.h"

#include <memory>
#include <string>
#include <vector>

namespace music {

class PulseOutput;

// Where a tune's samples go: the sound server's stream of our own (PulseAudio, or PipeWire
// through its PulseAudio side) when the drivers name "pulseaudio" and it answers, else the
// first other FluidSynth driver that opens. The server's stream tells the rate to synthesise
// at; a driver is opened before the SoundFont is loaded, so that its megabytes serve some
// sound, and the stream started after it.
class SoundOutput {
public:
    // Asks the sound server, when the drivers name it.
    SoundOutput(const std::vector<std::string>& drivers, const StreamIdentity& identity);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    [[nodiscard]] int SampleRate() const { return sampleRate_; }

    // Renders through render(data, ...) until Stop. Before the SoundFont: opens a driver when
    // there is no server stream; after it: starts the stream, whose loss calls lost(data)
    // there, once. False when the output cannot be had.
    using Lost = void (*)(void* data);
    [[nodiscard]] bool OpenBeforeSoundFont(fluid_settings_t* settings, fluid_audio_func_t render,
                                           void* data);
    [[nodiscard]] bool StartAfterSoundFont(fluid_audio_func_t render, Lost lost, void* data);

    // Nothing is rendered once it returns.
    void Stop();

private:
    std::vector<std::string> drivers_;
    std::unique_ptr<PulseOutput> pulse_;
    FluidPtr<fluid_audio_driver_t> driver_;
    int sampleRate_ = 0;
};

} // namespace music
