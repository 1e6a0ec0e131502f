// SPDX-License-Identifier: MIT
#pragma once

#include "StreamIdentity.h"

#include <atomic>
#include <fluidsynth.h>
#include <memory>
#include <pulse/pulseaudio.h>
#include <string>
#include <thread>

namespace music {

// A playback stream on the sound server (PulseAudio, or PipeWire through its PulseAudio
// side), fed from a thread of ours so that its buffering, and how long anything waits for
// it, are ours to choose.
class PulseOutput {
public:
    // Connects to the running server; nothing when there is none or it does not answer.
    static std::unique_ptr<PulseOutput> Connect(const StreamIdentity& identity);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // The rate of the sink the stream will play to, so that nothing resamples; the stream's.
    [[nodiscard]] int SampleRate() const { return sampleRate_; }
    // Before Start: the rate the stream takes instead of the sink's.
    void SetSampleRate(int rate) { sampleRate_ = rate; }

    // Opens the stream and renders into it, stereo, through render(data, frames, 0, nullptr,
    // 2, out) on the output's thread until destroyed; false when the server refuses it. When
    // the server goes away meanwhile, lost(data) is called there, once, and nothing more.
    using Lost = void (*)(void* data);
    [[nodiscard]] bool Start(fluid_audio_func_t render, Lost lost, void* data);

private:
    PulseOutput() = default;
    bool WaitFor(pa_operation* operation);
    void Feed(fluid_audio_func_t render, Lost lost, void* data);

    StreamIdentity identity_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    int sampleRate_ = 0;
    std::atomic<bool> stop_{false};
    std::thread feeder_;
};

} // namespace music
