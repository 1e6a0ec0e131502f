// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "assets/Assets.h"
#include "message/PictureMessage.h"
#include "music/TMediaPlayer.h"
#include "platform/Exceptions.h"
#include "platform/TImage.h"
#include "platform/TScreen.h"
#include "platform/TTimer.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <map>

// Runs the greeting's window on state that the form shares with movetavro. MethodAddress turns the
// description's handler names into calls, and BindField stores the components in the form's
// fields. FormCreate switches the snow off, inittavro seeds it, and a timer tick moves the flakes
// while SnowActive is set. SkyMessage is read in the constructor, so a later change does not reach
// an existing form.
TForm1* Form1 = nullptr;
snow::SnowField Snow;
snow::RandomSource Random;
message::Message SkyMessage;

TForm1::TForm1() : TForm("Form1") {
    if (!SkyMessage.Empty()) {
        picture_ = message::DrawIntoPicture(assets::GreetingPictureData(), SkyMessage);
        // The description is made from a view of picture_, so picture_ has to be filled first.
        description_ = Form1Description(picture_);
    }
}

const platform::FormDescription& TForm1::Description() const {
    // A drawn picture is a full copy of the stored form, so an empty picture_ means there was no
    // message.
    return picture_.empty() ? Form1Description() : description_;
}

platform::TNotifyEvent TForm1::MethodAddress(const std::string& name) {
    using Handler = void (TForm1::*)(platform::TObject*);
    static const std::map<std::string, Handler> published = {
        {"Timer1Timer", &TForm1::Timer1Timer},
        {"FormCreate", &TForm1::FormCreate},
        {"inittavro", &TForm1::inittavro},
    };
    const auto found = published.find(name);
    if (found == published.end()) {
        throw platform::EReadError("Méthode " + name + " introuvable");
    }
    // The handler keeps this, so it must not be called after the form is gone.
    return [this, handler = found->second](platform::TObject* sender) { (this->*handler)(sender); };
}

namespace {

template <class T> void Bind(T*& field, platform::TComponent& component) {
    // The cast gives null for a component of another class, so a TTimer named Image1 raises here,
    // not at its first use.
    field = dynamic_cast<T*>(&component);
    if (field == nullptr) {
        throw platform::EReadError("Type incorrect pour " + component.Name());
    }
}

} // namespace

void TForm1::BindField(platform::TComponent& component) {
    const std::string& name = component.Name();
    if (name == "Image1") {
        Bind(Image1, component);
    } else if (name == "Timer1") {
        Bind(Timer1, component);
    } else if (name == "MediaPlayer1") {
        Bind(MediaPlayer1, component);
    }
}

void TForm1::FormCreate(platform::TObject* /*Sender*/) {
    Snow.SnowActive = false;
    auto icons = BorderIcons();
    icons.biMinimize = false;
    icons.biMaximize = false;
    SetBorderIcons(icons);
    // Both halves round down: a form 593 wide on a screen 1024 wide gets 512 - 296 = 216.
    SetLeft(platform::Screen->Width() / 2 - Width() / 2);
    SetTop(platform::Screen->Height() / 2 - Height() / 2);
    // Needs MediaPlayer1 to have been bound by BindField already.
    MediaPlayer1->Play();
}

void TForm1::Timer1Timer(platform::TObject* /*Sender*/) {
    if (Snow.SnowActive) {
        movetavro();
    }
}

void TForm1::inittavro(platform::TObject* /*Sender*/) {
    snow::Seed(Snow, Form1->Canvas(), Random, Form1->Width(), Form1->Height());
}

void movetavro() {
    Form1->Canvas().DrawOn([](auto& surface) { snow::MoveFlakes(Snow, surface, Random); });
}
