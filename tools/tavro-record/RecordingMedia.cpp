// SPDX-License-Identifier: MIT
#include "RecordingMedia.h"

#include "music/MediaFile.h"
#include "platform/headless/Headless.h"

namespace tavrorecord {
namespace {

// The opened tune, standing where the program puts it; playing it marks the moment.
class RecordedDevice final : public music::MediaDevice {
public:
    // Takes over the opened device but shares the tune, so the time noted in Play reaches whoever
    // else holds it.
    RecordedDevice(std::unique_ptr<music::MediaDevice> opened, std::shared_ptr<ProgramTune> tune)
        : opened_(std::move(opened)), tune_(std::move(tune)) {}

    [[nodiscard]] std::int64_t PositionMs() const override { return opened_->PositionMs(); }
    [[nodiscard]] std::int64_t LengthMs() const override { return opened_->LengthMs(); }
    void SeekToStart() override { opened_->SeekToStart(); }
    [[nodiscard]] music::MciCode Play() override {
        // Only the first Play sets the time; a replay after SeekToStart leaves it alone. It is
        // noted before the call is forwarded, whatever code that returns.
        if (!tune_->playedAtMs) {
            tune_->playedAtMs = platform::headless::State().now;
        }
        return opened_->Play();
    }

private:
    std::unique_ptr<music::MediaDevice> opened_;
    std::shared_ptr<ProgramTune> tune_;
};

} // namespace

music::OpenResult RecordingMediaSystem::Open(const std::string& elementName,
                                             music::PlaybackEnded ended) {
    music::OpenResult result = opener_.Open(elementName, std::move(ended));
    // A refused open is returned as it came, and the tune keeps its earlier values.
    if (result.code == music::mci::Ok) {
        tune_->path = *music::FindMediaFile(elementName, music::DefaultMediaFolders());
        // The length must be read before the next statement moves the device into its wrapper.
        tune_->lengthMs = result.device->LengthMs();
        result.device = std::make_unique<RecordedDevice>(std::move(result.device), tune_);
    }
    return result;
}

} // namespace tavrorecord
