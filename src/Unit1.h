// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Description.h"
#include "platform/TForm.h"
#include "snow/RandomSource.h"
#include "snow/SnowField.h"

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
};

// The window description of Form1, as the program is built with it.
const platform::FormDescription& Form1Description();

// The unit's program-wide state.
extern TForm1* Form1;
extern snow::SnowField Snow;        // SnowActive, LastFlake, FlakeX, FlakeY, FlakeSpeed
extern snow::RandomSource Random;   // RandomState

// One snow step on Form1's client area.
void movetavro();
