// SPDX-License-Identifier: MIT
#include "FluidSounding.h"

#include "SoundFonts.h"

#include <algorithm>

namespace music {

std::unique_ptr<Sounding> Sounding::Make(const FluidImage& image,
                                         const std::vector<std::string>& soundFonts,
                                         const std::vector<std::string>& drivers,
                                         const StreamIdentity& identity, std::uint32_t endTick,
                                         PlaybackEnded ended, std::function<void()> finished) {
    auto output = std::make_unique<SoundOutput>(drivers, identity);
    const int rate = output->SampleRate();
    FluidPartsResult made = MakeFluidParts(image, rate);
    if (made.code != mci::Ok) {
        return nullptr;
    }
    auto sounding = std::make_unique<Sounding>();
    sounding->parts = std::move(made.parts);
    sounding->endTick = endTick;
    sounding->ended = std::move(ended);
    sounding->finished = std::move(finished);
    fluid_player_set_tick_callback(sounding->parts.player.get(), OnTick, sounding.get());
    fluid_player_set_playback_callback(sounding->parts.player.get(), Forward, sounding.get());
    sounding->output = std::move(output);
    if (!sounding->output->OpenBeforeSoundFont(sounding->parts.settings.get(), Render,
                                               sounding.get())) {
        return nullptr;
    }
    {
        // A driver's thread waits meanwhile; nothing is playing yet.
        const std::lock_guard lock(sounding->renderMutex);
        if (!LoadFirstSoundFont(sounding->parts.synth.get(), soundFonts)) {
            return nullptr; // an output of silence would only cost its wake-ups
        }
    }
    if (!sounding->output->StartAfterSoundFont(Render, Lost, sounding.get())) {
        return nullptr;
    }
    return sounding;
}

void Sounding::TellEnd(TMPNotifyValues outcome) {
    endTold = true;
    framesSinceEnd = 0;
    ended(outcome);
}

// With the render lock held: nothing more sounds, and the program's thread releases it
// unless a play has started again meanwhile.
void Sounding::Finish() {
    if (closing) {
        return;
    }
    tailOver = true;
    finished();
}

int Sounding::Render(void* data, int frames, int /*nfx*/, float** /*fx*/, int nout, float** out) {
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
                     sounding.output->SampleRate())) {
            sounding.Finish();
        }
    }
    return FLUID_OK;
}

// Runs inside Render, on the output's thread, with the render lock held.
int Sounding::OnTick(void* data, int tick) {
    auto& sounding = *static_cast<Sounding*>(data);
    const auto reached = static_cast<std::uint32_t>(std::max(tick, 0));
    sounding.tick = reached;
    if (!sounding.endTold && reached >= sounding.endTick) {
        sounding.TellEnd(TMPNotifyValues::nvSuccessful);
    }
    return FLUID_OK;
}

// The sound server went away: the run has failed.
void Sounding::Lost(void* data) {
    auto& sounding = *static_cast<Sounding*>(data);
    const std::lock_guard lock(sounding.renderMutex);
    if (!sounding.endTold) {
        sounding.TellEnd(TMPNotifyValues::nvFailure);
    }
    sounding.Finish();
}

// Every event of the tune passes here; once the close has begun they are dropped, so that a
// render holding thousands of them comes back at once.
int Sounding::Forward(void* data, fluid_midi_event_t* event) {
    auto& sounding = *static_cast<Sounding*>(data);
    if (sounding.closing) {
        return FLUID_OK;
    }
    return fluid_synth_handle_midi_event(sounding.parts.synth.get(), event);
}

} // namespace music
