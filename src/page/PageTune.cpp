// SPDX-License-Identifier: MIT
#include "PageTune.h"

#include "platform/web/EventLoop.h"
#include "platform/web/Host.h"

#include <string>

namespace page {
namespace {

using music::MciCode;
using music::MediaDevice;
using music::MediaSystem;
using music::OpenResult;
using music::PlaybackEnded;
using music::TMPNotifyValues;
namespace mci = music::mci;

// The name the page's tune was made from.
constexpr const char* BundledTune = "music.mid";

class PageTuneDevice final : public MediaDevice {
public:
    PageTuneDevice(PlaybackEnded ended, bool sounds)
        : ended_(std::move(ended)), sounds_(sounds),
          target_(platform::web::AddTarget([this](const platform::web::HostEvent& event) {
              const auto end = static_cast<platform::web::TuneEnd>(event.value);
              ended_(end == platform::web::TuneEnd::PlayedThrough ? TMPNotifyValues::nvSuccessful
                                                                  : TMPNotifyValues::nvFailure);
          })) {}
    ~PageTuneDevice() override {
        platform::web::RemoveTarget(target_);
        tavro_host_close_tune();
    }

    [[nodiscard]] std::int64_t PositionMs() const override {
        return static_cast<std::int64_t>(tavro_host_tune_position_ms());
    }
    [[nodiscard]] std::int64_t LengthMs() const override {
        return static_cast<std::int64_t>(tavro_host_tune_length_ms());
    }
    void SeekToStart() override { tavro_host_rewind_tune(); }
    // The browser may hold the sound back until the person's first gesture; the page then
    // starts it there. A start it refuses for good comes back as a failed end. A silent tune
    // plays nothing, and so asks for no gesture.
    [[nodiscard]] MciCode Play() override {
        if (sounds_) {
            tavro_host_play_tune(target_);
        }
        return mci::Ok;
    }

private:
    PlaybackEnded ended_;
    bool sounds_;
    std::int32_t target_;
};

class PageTuneLayer final : public MediaSystem {
public:
    explicit PageTuneLayer(bool sounds) : sounds_(sounds) {}

    [[nodiscard]] OpenResult Open(const std::string& elementName, PlaybackEnded ended) override {
        if (elementName != BundledTune) {
            return {mci::FileNotFound, 0, nullptr};
        }
        switch (tavro_host_open_tune()) {
        case platform::web::TuneState::Playable:
            return {mci::Ok, ++lastDeviceId_,
                    std::make_unique<PageTuneDevice>(std::move(ended), sounds_)};
        case platform::web::TuneState::Missing:
            return {mci::FileNotFound, 0, nullptr};
        case platform::web::TuneState::UnplayableKind:
            break;
        }
        return {mci::InvalidFile, 0, nullptr};
    }

private:
    bool sounds_;
    std::uint32_t lastDeviceId_ = 0;
};

} // namespace

std::shared_ptr<MediaSystem> PageTuneSystem(bool sounds) {
    return std::make_shared<PageTuneLayer>(sounds); // the page names itself and plays on its thread
}

} // namespace page
