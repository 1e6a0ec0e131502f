#pragma once

#include "MidiFile.h"
#include "Synthesis.h"
#include "music/MediaDevice.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace music {

// One tune on its own FluidSynth synthesiser. The sound output opens at the first play, and
// the SoundFont loads only once it has: without an output its megabytes would serve nothing.
// The player then advances as the output asks for samples.
class FluidDevice final : public MediaDevice {
public:
    struct Sources {
        std::vector<std::string> soundFonts; // tried in order
        std::vector<std::string> audioDrivers;
    };

    FluidDevice(FluidParts parts, const midi::MidiTune& tune, Sources sources, PlaybackEnded ended);
    ~FluidDevice() override;
    FluidDevice(const FluidDevice&) = delete;
    FluidDevice& operator=(const FluidDevice&) = delete;

    [[nodiscard]] std::int64_t PositionMs() const override;
    [[nodiscard]] std::int64_t LengthMs() const override { return lengthMs_; }
    void SeekToStart() override;
    [[nodiscard]] MciCode Play() override;

    // From the first play that found a sound output on.
    [[nodiscard]] bool HasSoundFont() const;

private:
    bool LoadSoundFont();
    static int Render(void* data, int frames, int nfx, float** fx, int nout, float** out);
    static int OnTick(void* data, int tick);
    void TellEnd(TMPNotifyValues outcome);
    void FadeOut(int frames, int nout, float** out);

    midi::TempoMap tempo_;
    std::uint32_t endTick_;
    std::int64_t lengthMs_;
    Sources sources_;
    PlaybackEnded ended_;
    std::atomic<std::uint32_t> tick_{0};

    // Shared with the output's thread.
    std::mutex renderMutex_;
    std::condition_variable silenced_;
    bool endTold_ = true; // no run to tell about yet
    bool fading_ = false;
    float fadeGain_ = 1.0F;
    bool silent_ = false;

    // Released in reverse: output, player, synthesiser with its SoundFont, settings.
    FluidParts parts_;
    FluidPtr<fluid_audio_driver_t> driver_;
};

} // namespace music
