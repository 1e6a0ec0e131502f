// SPDX-License-Identifier: MIT
#pragma once

#include "music/MciErrors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace music {

// How a play request ended, as its completion notice tells it.
enum class TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

// Told once per playback run, from whatever thread the device plays on.
using PlaybackEnded = std::function<void(TMPNotifyValues)>;

// Hands a task to the program's thread, to run there between its events; callable from any
// thread. The program gives it to the music, which links no event loop of its own.
using PostToProgram = std::function<void(std::function<void()>)>;

// What a media layer is told of the program it plays for.
struct MediaHost {
    std::string applicationName; // how the system's mixers name the program's sound
    PostToProgram post;
};

// One opened sequencer device. Destroying it is the close: the sound stops at once and
// nothing is reported afterwards.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;
    MediaDevice() = default;
    MediaDevice(const MediaDevice&) = delete;
    MediaDevice& operator=(const MediaDevice&) = delete;

    [[nodiscard]] virtual std::int64_t PositionMs() const = 0;
    [[nodiscard]] virtual std::int64_t LengthMs() const = 0;
    virtual void SeekToStart() = 0;
    // Starts playback from the position and returns at once.
    [[nodiscard]] virtual MciCode Play() = 0;
};

struct OpenResult {
    MciCode code = mci::Ok;
    std::uint32_t deviceId = 0;
    std::unique_ptr<MediaDevice> device; // set exactly when code is Ok
};

// The system side of the media control: picks and opens the device for a file.
class MediaSystem {
public:
    virtual ~MediaSystem() = default;
    MediaSystem() = default;
    MediaSystem(const MediaSystem&) = delete;
    MediaSystem& operator=(const MediaSystem&) = delete;

    // Waits until the device is ready or refused. ended is called at the end of every run.
    [[nodiscard]] virtual OpenResult Open(const std::string& elementName, PlaybackEnded ended) = 0;
    // The text of a code this system gave: the layer's own unless the system has its own.
    [[nodiscard]] virtual std::string ErrorText(MciCode code) const {
        return MciErrorString(code).value_or("Code d'erreur inconnu");
    }
};

} // namespace music
