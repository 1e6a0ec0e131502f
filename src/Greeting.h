// SPDX-License-Identifier: MIT
#pragma once

#include "message/Message.h"
#include "music/DefaultMediaSystem.h"
#include "music/MediaDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The application's name, wherever the system lists the program or its sound.
inline constexpr const char* ApplicationTitle = "TAVRO pour WINDOWS 95/NT !";

// Makes the media system the greeting's tune plays on, for the program the host describes.
using MediaSystemMaker = std::function<std::shared_ptr<music::MediaSystem>(music::MediaHost)>;

// Gives the class TMediaPlayer, which Form1's description names, to players on the media
// system media makes; their notices come back through the backend's loop.
void RegisterMediaPlayer(const MediaSystemMaker& media);

// What one run of the greeting is asked, as the program's entry reads it (the page's fragment,
// a tool's options) and hands it on; as it is made, the desktop's run.
struct GreetingRun {
    std::optional<std::uint32_t> seed = {};  // the snow's generator starts here, not the clock
    std::optional<std::uint64_t> ticks = {}; // so many of Timer1's ticks, for whoever drives them
    message::Message message = {};           // written in the picture's sky; empty: none
    bool sounds = true;                      // false: the tune is opened and never heard
};

// The whole greeting on whichever backend the program links: the application's icon and
// title, Form1 (made for run, its description read, its tune opened on media and played), then
// the message loop, which shows it. The exit code.
int RunGreeting(const char* program, const MediaSystemMaker& media, const GreetingRun& run = {});

// On the media layer the program links. Inline, so that only a program that calls it needs one.
inline int RunGreeting(const char* program) {
    return RunGreeting(program, music::DefaultMediaSystem);
}
