// SPDX-License-Identifier: MIT
#include "FluidDevice.h"

#include "AudioDrivers.h"
#include "SoundFonts.h"
#include "platform/Process.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace music {

namespace {

// How long a close or a release waits for a render in progress before leaving it behind.
constexpr std::chrono::milliseconds RenderWait{150};

} // namespace

struct FluidDevice::Opening {
    std::mutex mutex;
    bool abandoned = false;         // the device has gone: nothing is handed over
    std::unique_ptr<Sounding> made; // what was handed over; null when the start failed
};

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

    // On the opening thread: the synthesiser with its SoundFont, sounding silence into the
    // output until the program's thread starts the player; null when any of it fails.
    static std::unique_ptr<Sounding> Make(const FluidImage& image, const Sources& sources,
                                          std::uint32_t endTick, PlaybackEnded ended,
                                          PostToProgram post, std::weak_ptr<FluidDevice*> device);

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
    : image_(std::make_shared<const FluidImage>(std::move(image))), tempo_(tune.tempo),
      endTick_(tune.endTick), lengthMs_(tune.lengthMs), sources_(std::move(sources)),
      ended_(std::move(ended)), post_(std::move(post)),
      alive_(std::make_shared<FluidDevice*>(this)) {}

FluidDevice::~FluidDevice() {
    if (opening_) {
        const std::lock_guard lock(opening_->mutex);
        opening_->abandoned = true;
    }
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
        if (!opening_) {
            BeginOpening();
        }
        return mci::Ok;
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

// The thread knows nothing of the device but what it was given: a device that has gone
// meanwhile is told nothing, and what was made for it goes with the thread.
void FluidDevice::BeginOpening() {
    opening_ = std::make_shared<Opening>();
    std::thread([opening = opening_, image = image_, sources = sources_, endTick = endTick_,
                 ended = ended_, post = post_, device = std::weak_ptr(alive_)] {
        std::unique_ptr<Sounding> made =
            Sounding::Make(*image, sources, endTick, ended, post, device);
        const std::lock_guard lock(opening->mutex);
        if (opening->abandoned) {
            return;
        }
        opening->made = std::move(made);
        post([device, opening] {
            if (const auto alive = device.lock()) {
                (*alive)->Opened(*opening);
            }
        });
    }).detach();
}

// On the program's thread: the tune starts where the last run left it.
void FluidDevice::Opened(Opening& opening) {
    std::unique_ptr<Sounding> sounding;
    {
        const std::lock_guard lock(opening.mutex);
        sounding = std::move(opening.made);
    }
    opening_.reset();
    if (!sounding) {
        ended_(TMPNotifyValues::nvFailure);
        return;
    }
    {
        const std::lock_guard lock(sounding->renderMutex);
        if (sounding->tailOver) {
            return; // the server went away already, and the run was told so
        }
        sounding->tick = restTick_;
        if (restTick_ != 0) {
            fluid_player_seek(sounding->parts.player.get(), static_cast<int>(restTick_));
        }
        fluid_player_play(sounding->parts.player.get());
    }
    sounding_ = std::move(sounding);
}

// The sound server's stream first: it tells the rate to synthesise at. Without one, the
// other outputs at the usual rate, opened before the SoundFont so that its megabytes serve
// some sound.
std::unique_ptr<FluidDevice::Sounding>
FluidDevice::Sounding::Make(const FluidImage& image, const Sources& sources, std::uint32_t endTick,
                            PlaybackEnded ended, PostToProgram post,
                            std::weak_ptr<FluidDevice*> device) {
    const auto& drivers = sources.audioDrivers;
    std::unique_ptr<PulseOutput> pulse;
    if (std::find(drivers.begin(), drivers.end(), "pulseaudio") != drivers.end()) {
        pulse = PulseOutput::Connect(sources.identity);
    }
    if (pulse && (pulse->SampleRate() < MinSampleRate || pulse->SampleRate() > MaxSampleRate)) {
        pulse->SetSampleRate(DefaultSampleRate); // the server resamples what we cannot make
    }
    const int rate = pulse ? pulse->SampleRate() : DefaultSampleRate;
    FluidPartsResult made = MakeFluidParts(image, rate);
    if (made.code != mci::Ok) {
        return nullptr;
    }
    auto sounding = std::make_unique<Sounding>();
    sounding->parts = std::move(made.parts);
    sounding->sampleRate = rate;
    sounding->endTick = endTick;
    sounding->ended = std::move(ended);
    sounding->post = std::move(post);
    sounding->device = std::move(device);
    fluid_player_set_tick_callback(sounding->parts.player.get(), OnTick, sounding.get());
    fluid_player_set_playback_callback(sounding->parts.player.get(), Forward, sounding.get());

    if (!pulse) {
        std::vector<std::string> others;
        std::copy_if(drivers.begin(), drivers.end(), std::back_inserter(others),
                     [](const std::string& name) { return name != "pulseaudio"; });
        sounding->driver =
            OpenAudioDriver(sounding->parts.settings.get(), others, Render, sounding.get());
        if (!sounding->driver) {
            return nullptr;
        }
    }
    {
        // A driver's thread waits meanwhile; nothing is playing yet.
        const std::lock_guard lock(sounding->renderMutex);
        if (!LoadFirstSoundFont(sounding->parts.synth.get(), sources.soundFonts)) {
            return nullptr; // an output of silence would only cost its wake-ups
        }
    }
    if (pulse) {
        if (!pulse->Start(Render, Lost, sounding.get())) {
            return nullptr;
        }
        sounding->pulse = std::move(pulse);
    }
    return sounding;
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
    platform::process::ReturnFreeMemory(); // the SoundFont's samples go back to the system, not
                                           // only to the heap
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
