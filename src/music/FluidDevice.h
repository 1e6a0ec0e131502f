// SPDX-License-Identifier: MIT
#pragma once

#include "FluidImage.h"
#include "MidiFile.h"
#include "SoundOutput.h"
#include "music/MediaDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace music {

struct Sounding;

// One tune on FluidSynth. The synthesiser, its SoundFont and the sound output exist only
// while the tune sounds: the first play makes them, at the rate of the sink it plays to, and
// they are released once the tail after the end has died away (a later play makes them
// again). The player advances as the output asks for samples. They are made on a thread of
// their own, as a sound server may answer late or never: the play returns at once, the tune
// begins once they are ready, and a start that fails ends the run as a failure.
class FluidDevice final : public MediaDevice {
public:
    struct Sources {
        std::vector<std::string> soundFonts; // tried in order
        std::vector<std::string> audioDrivers;
        StreamIdentity identity;
    };

    // A finished output is released on the program's thread, through post.
    FluidDevice(FluidImage image, const midi::MidiTune& tune, Sources sources, PlaybackEnded ended,
                PostToProgram post);
    ~FluidDevice() override;
    FluidDevice(const FluidDevice&) = delete;
    FluidDevice& operator=(const FluidDevice&) = delete;

    [[nodiscard]] std::int64_t PositionMs() const override;
    [[nodiscard]] std::int64_t LengthMs() const override { return lengthMs_; }
    void SeekToStart() override;
    [[nodiscard]] MciCode Play() override;

    // While a sound output is held (from when the program's thread has taken it from the
    // opening), and whether its synthesiser has a SoundFont.
    [[nodiscard]] bool HasOutput() const { return sounding_ != nullptr; }
    [[nodiscard]] bool HasSoundFont() const;

    // What the opening thread hands over: it outlives the device when an output never opens.
    struct Opening;

private:
    void BeginOpening();
    void Opened(Opening& opening);
    void ReleaseFinished();
    void Release();

    std::shared_ptr<const FluidImage> image_;
    midi::TempoMap tempo_;
    std::uint32_t endTick_;
    std::int64_t lengthMs_;
    Sources sources_;
    PlaybackEnded ended_;
    PostToProgram post_;
    std::uint32_t restTick_ = 0; // where a released output left the tune
    std::shared_ptr<FluidDevice*> alive_;
    std::shared_ptr<Opening> opening_;   // from a play until its output is taken or refused
    std::unique_ptr<Sounding> sounding_; // it outlives the device when a render never returns
};

} // namespace music
