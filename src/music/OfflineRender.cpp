// SPDX-License-Identifier: MIT
#include "OfflineRender.h"

#include "FluidImage.h"
#include "MediaFile.h"
#include "MidiFile.h"
#include "SoundFonts.h"
#include "Synthesis.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace music {

namespace {

// Frames rendered between two looks at whether the tune has ended: about 23 ms at 44100 Hz.
constexpr int BlockFrames = 1024;

struct EndWatch {
    int endTick = 0;
    bool reached = false;
};

// Called by the player with its current tick. Once set, reached stays set whatever ticks come
// later, and FLUID_OK reports success to the player.
int WatchTick(void* data, int tick) {
    auto& watch = *static_cast<EndWatch*>(data);
    watch.reached = watch.reached || tick >= watch.endTick;
    return FLUID_OK;
}

[[noreturn]] void Fail(const std::string& midiPath, const std::string& why) {
    throw std::runtime_error("cannot render " + midiPath + ": " + why);
}

} // namespace

// Checks the request and the file first, then sets up the player and pulls blocks from the
// synthesiser until the tail has ended or the callback wants no more.
void RenderTuneOffline(const std::string& midiPath, int sampleRate, const RenderedBlock& block) {
    if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate) {
        Fail(midiPath, "unsupported sample rate " + std::to_string(sampleRate));
    }
    const MediaFileContents file = ReadMediaFile(midiPath, {""});
    if (file.code != mci::Ok) {
        Fail(midiPath, "the file cannot be read");
    }
    const midi::MidiReadResult read = midi::ReadMidiFile(file.bytes);
    // The reader sets no limit of its own on the number of tracks, so the player's is applied
    // here.
    if (!read.Accepted() || read.tune.trackCount > FluidMaxTracks) {
        Fail(midiPath, "not a Standard MIDI File the player takes");
    }

    FluidPartsResult made = MakeFluidParts(FluidReadableCopy(file.bytes, read.tune), sampleRate);
    if (made.code != mci::Ok) {
        Fail(midiPath, "FluidSynth refused a synthesiser");
    }
    FluidParts& parts = made.parts;
    const auto fonts = PresentSoundFonts(DefaultSoundFonts(parts.settings.get()));
    // No reset when the tune starts: it would choose the default program on every channel, and
    // load samples that no note plays.
    fluid_settings_setint(parts.settings.get(), "player.reset-synth", 0);
    if (!LoadFirstSoundFont(parts.synth.get(), fonts, read.tune.defaultProgramChannels)) {
        Fail(midiPath, "no General MIDI SoundFont could be loaded (fluid-soundfont-gm)");
    }

    // The cast fits, as the reader refuses ticks beyond 0x7FFFFFFF. The callback holds this
    // object's address for as long as blocks are rendered.
    EndWatch watch{static_cast<int>(read.tune.endTick)};
    fluid_player_set_tick_callback(parts.player.get(), WatchTick, &watch);
    fluid_player_play(parts.player.get());

    std::array<float, BlockFrames> left{};
    std::array<float, BlockFrames> right{};
    std::array<float*, 2> out{left.data(), right.data()};
    std::array<float, BlockFrames * 2> interleaved{};
    // Stays -1 until the end is seen. The block that first sees it counts in full, giving 1024,
    // and the next gives 2048.
    std::int64_t framesSinceEnd = -1;
    for (;;) {
        Synthesise(parts.synth.get(), BlockFrames, 2, out.data());
        for (int frame = 0; frame < BlockFrames; ++frame) {
            interleaved[2 * frame] = left[frame];
            interleaved[2 * frame + 1] = right[frame];
        }
        // Handed on before the end is looked for, so the last block of the tail is delivered too.
        if (!block(interleaved)) {
            break;
        }
        // Either sign is enough: the end tick seen by the callback, or a player that says it is
        // done.
        const bool ended =
            watch.reached || fluid_player_get_status(parts.player.get()) == FLUID_PLAYER_DONE;
        if (ended) {
            framesSinceEnd = std::max<std::int64_t>(framesSinceEnd, 0) + BlockFrames;
            if (EndsTail(parts.synth.get(), BlockFrames, 2, out.data(), framesSinceEnd,
                         sampleRate)) {
                break;
            }
        }
    }
}

RenderedAudio RenderTuneOffline(const std::string& midiPath, int sampleRate) {
    RenderedAudio audio{sampleRate, 2, {}};
    // Answers true every time, so the rendering runs to the end of the tail.
    RenderTuneOffline(midiPath, sampleRate, [&](std::span<const float> interleaved) {
        audio.samples.insert(audio.samples.end(), interleaved.begin(), interleaved.end());
        return true;
    });
    return audio;
}

} // namespace music
