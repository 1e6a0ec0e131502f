// SPDX-License-Identifier: MIT
#include "FluidDevice.h"

#include "FluidSounding.h"
#include "platform/Process.h"

#include <algorithm>
#include <chrono>
#include <mutex>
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
        // Told on the program's thread once the tail has died away.
        auto finished = [post, device] {
            post([device] {
                if (const auto alive = device.lock()) {
                    (*alive)->ReleaseFinished();
                }
            });
        };
        std::unique_ptr<Sounding> made =
            Sounding::Make(*image, sources.soundFonts, sources.audioDrivers, sources.identity,
                           endTick, ended, std::move(finished));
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

} // namespace music
