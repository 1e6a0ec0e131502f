// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"
#include "music/SilentMediaSystem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace tavrorecord {

// What the program did with its tune, as the recorder's media system saw it.
struct ProgramTune {
    std::filesystem::path path;              // where the program found it
    std::int64_t lengthMs = 0;               // by its tempo map, to its last End of Track
    std::optional<std::uint64_t> playedAtMs; // on the ticks' clock, when it was first played
};

// The media system the recorder gives the program: it opens the tune as the program's own
// does (the same file, found in the same places, the same refusals), and takes note of the
// moment it is played, from which the recording's sound track renders it. Nothing sounds.
class RecordingMediaSystem final : public music::MediaSystem {
public:
    explicit RecordingMediaSystem(std::shared_ptr<ProgramTune> tune) : tune_(std::move(tune)) {}

    [[nodiscard]] music::OpenResult Open(const std::string& elementName,
                                         music::PlaybackEnded ended) override;

private:
    std::shared_ptr<ProgramTune> tune_;
    music::SilentMediaSystem opener_;
};

} // namespace tavrorecord
