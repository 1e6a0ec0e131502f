// SPDX-License-Identifier: MIT
#include "SoundOutput.h"

#include "AudioDrivers.h"
#include "PulseOutput.h"
#include "Synthesis.h"

#include <algorithm>
#include <iterator>

namespace music {

namespace {

// Selects our own PulseOutput stream; the other names in the list go to OpenAudioDriver.
constexpr const char* ServerDriver = "pulseaudio";

} // namespace

// The rate is settled here, before any output is opened, because Sounding::Make builds the
// synthesiser for it first.
SoundOutput::SoundOutput(const std::vector<std::string>& drivers, const StreamIdentity& identity)
    : drivers_(drivers), sampleRate_(DefaultSampleRate) {
    // The server is tried first wherever it stands in the list.
    if (std::find(drivers.begin(), drivers.end(), ServerDriver) != drivers.end()) {
        pulse_ = PulseOutput::Connect(identity);
    }
    if (pulse_ && (pulse_->SampleRate() < MinSampleRate || pulse_->SampleRate() > MaxSampleRate)) {
        pulse_->SetSampleRate(DefaultSampleRate); // the server resamples what we cannot make
    }
    if (pulse_) {
        sampleRate_ = pulse_->SampleRate();
    }
}

SoundOutput::~SoundOutput() {
    Stop();
}

bool SoundOutput::OpenBeforeSoundFont(fluid_settings_t* settings, fluid_audio_func_t render,
                                      void* data) {
    if (pulse_) {
        return true;
    }
    // Reached only without a server connection, so its name is left out and not tried a second
    // time.
    std::vector<std::string> others;
    std::copy_if(drivers_.begin(), drivers_.end(), std::back_inserter(others),
                 [](const std::string& name) { return name != ServerDriver; });
    driver_ = OpenAudioDriver(settings, others, render, data);
    return driver_ != nullptr;
}

// Only the server's stream still has to start; a driver has been open since OpenBeforeSoundFont.
bool SoundOutput::StartAfterSoundFont(fluid_audio_func_t render, Lost lost, void* data) {
    return !pulse_ || pulse_->Start(render, lost, data);
}

// Resetting an empty pointer does nothing, so the destructor may follow an explicit Stop.
void SoundOutput::Stop() {
    pulse_.reset();
    driver_.reset();
}

} // namespace music
