// SPDX-License-Identifier: MIT
#include "SilentMediaSystem.h"

#include "FluidImage.h"
#include "MediaFile.h"
#include "MidiFile.h"

namespace music {
namespace {

// A tune that stands at its start: it is started, and never sounds nor ends.
class SilentDevice final : public MediaDevice {
public:
    explicit SilentDevice(std::int64_t lengthMs) : lengthMs_(lengthMs) {}

    [[nodiscard]] std::int64_t PositionMs() const override { return 0; }
    [[nodiscard]] std::int64_t LengthMs() const override { return lengthMs_; }
    void SeekToStart() override {}
    // Reports success and starts nothing, so the position stays at 0 however long the caller
    // waits.
    [[nodiscard]] MciCode Play() override { return mci::Ok; }

private:
    std::int64_t lengthMs_;
};

} // namespace

SilentMediaSystem::SilentMediaSystem() : SilentMediaSystem(DefaultMediaFolders()) {}

SilentMediaSystem::SilentMediaSystem(std::vector<std::filesystem::path> folders)
    : folders_(std::move(folders)) {}

// The checks run from the cheapest on, and the first to fail gives the code. The completion
// callback is dropped here: a caller must not wait for a run to end.
OpenResult SilentMediaSystem::Open(const std::string& elementName, PlaybackEnded /*ended*/) {
    // Judged by the name alone, before the disk is touched: "tune.wav" gets this code even when no
    // such file exists.
    if (!IsMidiName(elementName)) {
        return {mci::NoDeviceForExtension, 0, nullptr};
    }
    const MediaFileContents file = ReadMediaFile(elementName, folders_);
    if (file.code != mci::Ok) {
        return {file.code, 0, nullptr};
    }
    const midi::MidiReadResult read = midi::ReadMidiFile(file.bytes);
    if (!read.Accepted() || read.tune.trackCount > FluidMaxTracks) {
        return {mci::InvalidFile, 0, nullptr};
    }
    // Incremented before use, so the first device is 1 and 0 is left to refused opens, which use
    // up no number.
    return {mci::Ok, ++lastDeviceId_, std::make_unique<SilentDevice>(read.tune.lengthMs)};
}

} // namespace music
