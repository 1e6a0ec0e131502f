#include "FluidDevice.h"

#include "AudioDrivers.h"
#include "SoundFonts.h"

#include <algorithm>
#include <chrono>

namespace music {

namespace {

// The close fades out over 480 samples (10 ms at 48 kHz) rather than cutting the wave:
// no click.
constexpr float FadeStep = 1.0F / 480.0F;
// Bounds the wait for the fade when the output has stalled.
constexpr std::chrono::milliseconds FadeWait{250};

} // namespace

FluidDevice::FluidDevice(FluidParts parts, const midi::MidiTune& tune, Sources sources,
                         PlaybackEnded ended)
    : tempo_(tune.tempo), endTick_(tune.endTick), lengthMs_(tune.lengthMs),
      sources_(std::move(sources)), ended_(std::move(ended)), parts_(std::move(parts)) {
    fluid_player_set_tick_callback(parts_.player.get(), OnTick, this);
}

FluidDevice::~FluidDevice() {
    if (driver_) {
        std::unique_lock lock(renderMutex_);
        fading_ = true;
        silenced_.wait_for(lock, FadeWait, [this] { return silent_; });
        lock.unlock();
        driver_.reset();
    }
}

std::int64_t FluidDevice::PositionMs() const {
    return tempo_.MsAt(std::min(tick_.load(), endTick_));
}

void FluidDevice::SeekToStart() {
    fluid_player_seek(parts_.player.get(), 0);
    tick_ = 0;
}

MciCode FluidDevice::Play() {
    if (!driver_) {
        driver_ = OpenAudioDriver(parts_.settings.get(), sources_.audioDrivers, Render, this);
        if (!driver_) {
            return mci::NoSoundOutput;
        }
        if (!LoadSoundFont()) {
            driver_.reset(); // an output of silence would only cost its wake-ups
            return mci::NoDeviceForExtension;
        }
    }
    const std::lock_guard lock(renderMutex_);
    endTold_ = false;
    fluid_player_play(parts_.player.get());
    return mci::Ok;
}

bool FluidDevice::HasSoundFont() const {
    return fluid_synth_sfcount(parts_.synth.get()) > 0;
}

// The output's thread waits meanwhile; nothing is playing yet.
bool FluidDevice::LoadSoundFont() {
    const std::lock_guard lock(renderMutex_);
    return LoadFirstSoundFont(parts_.synth.get(), sources_.soundFonts);
}

int FluidDevice::Render(void* data, int frames, int /*nfx*/, float** /*fx*/, int nout,
                        float** out) {
    auto& device = *static_cast<FluidDevice*>(data);
    const std::lock_guard lock(device.renderMutex_);
    Synthesise(device.parts_.synth.get(), frames, nout, out);
    // A run that stops before its last tick failed (FluidSynth refused something late).
    if (!device.endTold_ &&
        fluid_player_get_status(device.parts_.player.get()) == FLUID_PLAYER_DONE) {
        device.TellEnd(TMPNotifyValues::nvFailure);
    }
    if (device.fading_) {
        device.FadeOut(frames, nout, out);
    }
    return FLUID_OK;
}

// Runs inside Render, on the output's thread, with the render lock held.
int FluidDevice::OnTick(void* data, int tick) {
    auto& device = *static_cast<FluidDevice*>(data);
    const auto reached = static_cast<std::uint32_t>(std::max(tick, 0));
    device.tick_ = reached;
    if (!device.endTold_ && reached >= device.endTick_) {
        device.TellEnd(TMPNotifyValues::nvSuccessful);
    }
    return FLUID_OK;
}

void FluidDevice::TellEnd(TMPNotifyValues outcome) {
    endTold_ = true;
    ended_(outcome);
}

void FluidDevice::FadeOut(int frames, int nout, float** out) {
    for (int frame = 0; frame < frames; ++frame) {
        fadeGain_ = std::max(0.0F, fadeGain_ - FadeStep);
        for (int channel = 0; channel < nout; ++channel) {
            out[channel][frame] *= fadeGain_;
        }
    }
    if (fadeGain_ == 0.0F && !silent_) {
        silent_ = true;
        silenced_.notify_all();
    }
}

} // namespace music
