// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace miditest {

// What a fake device was asked and what it answers.
struct FakeDeviceState {
    // A fresh device stands at 0 of 1000 ms, so a player that rewinds only at the end has no
    // reason to seek until a test changes one of these two values.
    std::int64_t positionMs = 0;
    std::int64_t lengthMs = 1000;
    music::MciCode playCode = music::mci::Ok;
    // One word per request, in the order the requests came, so a test can compare whole sequences.
    // Queries are logged like commands, which lets a test prove that a value was not even asked
    // for.
    std::vector<std::string> calls;
    bool closed = false;
};

// The state is shared with the test and not owned by the device alone, so it can still be read
// after the player has destroyed the device.
class FakeDevice final : public music::MediaDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeDeviceState> state) : state_(std::move(state)) {}
    ~FakeDevice() override { state_->closed = true; }
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    [[nodiscard]] std::int64_t PositionMs() const override {
        state_->calls.emplace_back("position");
        return state_->positionMs;
    }
    [[nodiscard]] std::int64_t LengthMs() const override {
        state_->calls.emplace_back("length");
        return state_->lengthMs;
    }
    void SeekToStart() override {
        state_->calls.emplace_back("seek");
        state_->positionMs = 0;
    }
    [[nodiscard]] music::MciCode Play() override {
        state_->calls.emplace_back("play");
        return state_->playCode;
    }

private:
    std::shared_ptr<FakeDeviceState> state_;
};

// Opens fake devices, or refuses with openCode; keeps what it was given.
class FakeMediaSystem final : public music::MediaSystem {
public:
    music::MciCode openCode = music::mci::Ok;
    std::vector<std::string> openedNames;
    std::shared_ptr<FakeDeviceState> device;        // the latest device's state
    music::PlaybackEnded ended;                     // the latest device's end notice
    std::map<music::MciCode, std::string> ownTexts; // as a system with texts of its own says

    // The name is recorded before the refusal check, so refused opens show up in openedNames too.
    // A refusal leaves device and ended as the previous successful open set them.
    [[nodiscard]] music::OpenResult Open(const std::string& elementName,
                                         music::PlaybackEnded onEnd) override {
        openedNames.push_back(elementName);
        if (openCode != music::mci::Ok) {
            return {openCode, 0, nullptr};
        }
        device = std::make_shared<FakeDeviceState>();
        ended = std::move(onEnd);
        // The increment comes first, so ids run 41, 42 and so on: two opens differ, and neither
        // looks like the 0 of a closed player.
        return {music::mci::Ok, ++lastId_, std::make_unique<FakeDevice>(device)};
    }
    [[nodiscard]] std::string ErrorText(music::MciCode code) const override {
        const auto own = ownTexts.find(code);
        return own != ownTexts.end() ? own->second : MediaSystem::ErrorText(code);
    }

private:
    std::uint32_t lastId_ = 40;
};

} // namespace miditest
