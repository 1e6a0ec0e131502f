// SPDX-License-Identifier: MIT
#pragma once

#include "message/Message.h"
#include "platform/Description.h"
#include "platform/TForm.h"
#include "snow/RandomSource.h"
#include "snow/SnowField.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {
class TImage;
class TTimer;
} // namespace platform
namespace music {
class TMediaPlayer;
}

// The greeting's one window.
class TForm1 : public platform::TForm {
public:
    TForm1();

    platform::TImage* Image1 = nullptr;
    platform::TTimer* Timer1 = nullptr;
    music::TMediaPlayer* MediaPlayer1 = nullptr;

    void Timer1Timer(platform::TObject* Sender);
    void FormCreate(platform::TObject* Sender);
    void inittavro(platform::TObject* Sender);

protected:
    [[nodiscard]] const platform::FormDescription& Description() const override;
    [[nodiscard]] platform::TNotifyEvent MethodAddress(const std::string& name) override;
    void BindField(platform::TComponent& component) override;

private:
    // Image1's picture with SkyMessage, as it was when the form was made, drawn in; and the
    // description that carries it. Both empty without a message.
    std::vector<std::uint8_t> picture_;
    platform::FormDescription description_;
};

// The window description of Form1, as the program is built with it; or with another
// picture's stored form in Image1.
const platform::FormDescription& Form1Description();
platform::FormDescription Form1Description(std::span<const std::uint8_t> pictureData);

// The unit's program-wide state.
extern TForm1* Form1;
extern snow::SnowField Snow;      // SnowActive, LastFlake, FlakeX, FlakeY, FlakeSpeed
extern snow::RandomSource Random; // RandomState
// The message in the sky of the picture, as the run asks it (GreetingRun) when Form1 is made.
extern message::Message SkyMessage;

// One snow step on Form1's client area.
void movetavro();
