// SPDX-License-Identifier: MIT
#pragma once

#include "FluidImage.h"
#include "SoundOutput.h"
#include "Synthesis.h"
#include "music/MediaDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace music {

// A tune sounding: the synthesiser with its SoundFont and player, and the output it renders
// into from the output's thread. After the tune's end the tail rings on until it has died
// away; then nothing more sounds and finished is called there, for the program's thread to
// release it.
struct Sounding {
    // On a thread of the caller's: the synthesiser with the first SoundFont that loads,
    // sounding silence into the output until the program's thread starts the player; null
    // when any of it fails.
    static std::unique_ptr<Sounding> Make(const FluidImage& image,
                                          const std::vector<std::string>& soundFonts,
                                          const std::vector<std::string>& drivers,
                                          const StreamIdentity& identity, std::uint32_t endTick,
                                          PlaybackEnded ended, std::function<void()> finished);

    // The output first: it calls the render until it is gone.
    void Stop() { output->Stop(); }

    FluidParts parts;
    std::uint32_t endTick = 0;
    PlaybackEnded ended;
    std::function<void()> finished;

    // Read on the program's thread while the output's thread writes them.
    std::atomic<std::uint32_t> tick{0};
    std::atomic<bool> closing{false};

    // The output's thread renders with this held; the program's thread takes it only briefly.
    std::timed_mutex renderMutex;
    bool endTold = false;
    std::int64_t framesSinceEnd = 0;
    bool tailOver = false;

    std::unique_ptr<SoundOutput> output;

private:
    void TellEnd(TMPNotifyValues outcome);
    void Finish();

    static int Render(void* data, int frames, int nfx, float** fx, int nout, float** out);
    static int OnTick(void* data, int tick);
    static int Forward(void* data, fluid_midi_event_t* event);
    static void Lost(void* data);
};

} // namespace music
