// SPDX-License-Identifier: MIT
#include "FluidDevice.h"

#include "AudioDrivers.h"
#include "SoundFonts.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <thread>

namespace music {

namespace {

// How long a close or a release waits for a render in progress before leaving it behind.
constexpr std::chrono::milliseconds RenderWait{150};

} // namespace

struct FluidDevice::Sounding {
    FluidParts parts;
    int sampleRate = 0;
    std::uint32_t endTick = 0;
    PlaybackEnded ended;
    PostToProgram post;
    std::weak_ptr<FluidDevice*> device;

    // Read on the program's thread while the output's thread writes them.
    std::atomic<std::uint32_t> tick{0};
    std::atomic<bool> closing{false};

    // The output's thread renders with this held; the program's thread takes it only briefly.
    std::timed_mutex renderMutex;
    bool endTold = false;
    std::int64_t framesSinceEnd = 0;
    bool tailOver = false;

    std::unique_ptr<PulseOutput> pulse;
    FluidPtr<fluid_audio_driver_t> driver;

    // The output first: it calls the render until it is gone.
    void Stop() {
        pulse.reset();
        driver.reset();
    }

    void TellEnd(TMPNotifyValues outcome) {
        endTold = true;
        framesSinceEnd = 0;
        ended(outcome);
    }

    static int Render(void* data, int frames, int nfx, float** fx, int nout, float** out);
    static int OnTick(void* data, int tick);
    static int Forward(void* data, fluid_midi_event_t* event);
    static void Lost(void* data);

    // With the render lock held: nothing more sounds, and the program's thread releases it
    // unless a play has started again meanwhile.
    void Finish() {
        if (closing) {
            return;
        }
        tailOver = true;
        post([device = device] {
            if (const auto alive = device.lock()) {
                (*alive)->ReleaseFinished();
            }
        });
    }
};

FluidDevice::FluidDevice(FluidImage image, const midi::MidiTune& tune, Sources sources,
                         PlaybackEnded ended, PostToProgram post)
    : image_(std::move(image)), tempo_(tune.tempo), endTick_(tune.endTick),
      lengthMs_(tune.lengthMs), sources_(std::move(sources)), ended_(std::move(ended)),
      post_(std::move(post)), alive_(std::make_shared<FluidDevice*>(this)) {}

FluidDevice::~FluidDevice() {
    Release();
}

std::int64_t FluidDevice::PositionMs() const {
    const std::uint32_t tick = sounding_ ? sounding_->tick.load() : restTick_;
    return tempo_.MsAt(std::min(tick, endTick_));
}

void FluidDevice::SeekToStart() {
    restTick_ = 0;
    if (sounding_) {
        const std::lock_guard lock(sounding_->renderMutex);
        fluid_player_seek(sounding_->parts.player.get(), 0);
        sounding_->tick = 0;
    }
}

MciCode FluidDevice::Play() {
    if (!sounding_) {
        if (const MciCode code = Start(); code != mci::Ok) {
            return code;
        }
    }
    const std::lock_guard lock(sounding_->renderMutex);
    sounding_->endTold = false;
    sounding_->tailOver = false;
    fluid_player_play(sounding_->parts.player.get());
    return mci::Ok;
}

bool FluidDevice::HasSoundFont() const {
    return sounding_ && fluid_synth_sfcount(sounding_->parts.synth.get()) > 0;
}

// The sound server's stream first: it tells the rate to synthesise at. Without one, the
// other outputs at the usual rate, opened before the SoundFont so that its megabytes serve
// some sound.
MciCode FluidDevice::Start() {
    const auto& drivers = sources_.audioDrivers;
    std::unique_ptr<PulseOutput> pulse;
    if (std::find(drivers.begin(), drivers.end(), "pulseaudio") != drivers.end()) {
        pulse = PulseOutput::Connect(sources_.identity);
    }
    if (pulse && (pulse->SampleRate() < MinSampleRate || pulse->SampleRate() > MaxSampleRate)) {
        pulse->SetSampleRate(DefaultSampleRate); // the server resamples what we cannot make
    }
    const int rate = pulse ? pulse->SampleRate() : DefaultSampleRate;
    FluidPartsResult made = MakeFluidParts(image_, rate);
    if (made.code != mci::Ok) {
        return made.code;
    }
    auto sounding = std::make_unique<Sounding>();
    sounding->parts = std::move(made.parts);
    sounding->sampleRate = rate;
    sounding->endTick = endTick_;
    sounding->ended = ended_;
    sounding->post = post_;
    sounding->device = alive_;
    sounding->tick = restTick_;
    fluid_player_set_tick_callback(sounding->parts.player.get(), Sounding::OnTick, sounding.get());
    fluid_player_set_playback_callback(sounding->parts.player.get(), Sounding::Forward,
                                       sounding.get());
    if (restTick_ != 0) {
        fluid_player_seek(sounding->parts.player.get(), static_cast<int>(restTick_));
    }

    if (!pulse) {
        std::vector<std::string> others;
        std::copy_if(drivers.begin(), drivers.end(), std::back_inserter(others),
                     [](const std::string& driver) { return driver != "pulseaudio"; });
        sounding->driver = OpenAudioDriver(sounding->parts.settings.get(), others, Sounding::Render,
                                           sounding.get());
        if (!sounding->driver) {
            return mci::NoSoundOutput;
        }
    }
    {
        // A driver's thread waits meanwhile; nothing is playing yet.
        const std::lock_guard lock(sounding->renderMutex);
        if (!LoadFirstSoundFont(sounding->parts.synth.get(), sources_.soundFonts)) {
            return mci::NoDeviceForExtension; // an output of silence would only cost its wake-ups
        }
    }
    if (pulse) {
        if (!pulse->Start(Sounding::Render, Sounding::Lost, sounding.get())) {
            return mci::NoSoundOutput;
        }
        sounding->pulse = std::move(pulse);
    }
    sounding_ = std::move(sounding);
    return mci::Ok;
}

void FluidDevice::ReleaseFinished() {
    if (!sounding_) {
        return;
    }
    bool finished = false;
    if (const std::unique_lock lock(sounding_->renderMutex, RenderWait); lock.owns_lock()) {
        finished = sounding_->tailOver;
    }
    if (finished) {
        Release();
    }
}

// Nothing is synthesised once this begins, and a render in progress is waited for only
// briefly: one that does not come back is left to a thread of its own, which nobody waits
// for, to release what it uses once it does.
void FluidDevice::Release() {
    if (!sounding_) {
        return;
    }
    sounding_->closing = true;
    restTick_ = sounding_->tick;
    if (std::unique_lock lock(sounding_->renderMutex, RenderWait); !lock.owns_lock()) {
        std::thread([sounding = std::move(sounding_)] {
            { const std::lock_guard finished(sounding->renderMutex); }
            sounding->Stop();
        }).detach();
        return;
    }
    sounding_->Stop();
    sounding_.reset();
    malloc_trim(0); // the SoundFont's samples go back to the system, not only to the heap
}

int FluidDevice::Sounding::Render(void* data, int frames, int /*nfx*/, float** /*fx*/, int nout,
                                  float** out) {
    auto& sounding = *static_cast<Sounding*>(data);
    const std::lock_guard lock(sounding.renderMutex);
    if (sounding.closing || sounding.tailOver) {
        for (int channel = 0; channel < nout; ++channel) {
            std::fill(out[channel], out[channel] + frames, 0.0F);
        }
        return FLUID_OK;
    }
    Synthesise(sounding.parts.synth.get(), frames, nout, out);
    // A run that stops before its last tick failed (FluidSynth refused something late).
    if (!sounding.endTold &&
        fluid_player_get_status(sounding.parts.player.get()) == FLUID_PLAYER_DONE) {
        sounding.TellEnd(TMPNotifyValues::nvFailure);
    }
    if (sounding.endTold) {
        sounding.framesSinceEnd += frames;
        if (EndsTail(sounding.parts.synth.get(), frames, nout, out, sounding.framesSinceEnd,
                     sounding.sampleRate)) {
            sounding.Finish();
        }
    }
    return FLUID_OK;
}

// Runs inside Render, on the output's thread, with the render lock held.
int FluidDevice::Sounding::OnTick(void* data, int tick) {
    auto& sounding = *static_cast<Sounding*>(data);
    const auto reached = static_cast<std::uint32_t>(std::max(tick, 0));
    sounding.tick = reached;
    if (!sounding.endTold && reached >= sounding.endTick) {
        sounding.TellEnd(TMPNotifyValues::nvSuccessful);
    }
    return FLUID_OK;
}

// The sound server went away: the run has failed.
void FluidDevice::Sounding::Lost(void* data) {
    auto& sounding = *static_cast<Sounding*>(data);
    const std::lock_guard lock(sounding.renderMutex);
    if (!sounding.endTold) {
        sounding.TellEnd(TMPNotifyValues::nvFailure);
    }
    sounding.Finish();
}

// Every event of the tune passes here; once the close has begun they are dropped, so that a
// render holding thousands of them comes back at once.
int FluidDevice::Sounding::Forward(void* data, fluid_midi_event_t* event) {
    auto& sounding = *static_cast<Sounding*>(data);
    if (sounding.closing) {
        return FLUID_OK;
    }
    return fluid_synth_handle_midi_event(sounding.parts.synth.get(), event);
}

} // namespace music
