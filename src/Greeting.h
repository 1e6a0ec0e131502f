// SPDX-License-Identifier: MIT
#pragma once

#include "music/DefaultMediaSystem.h"
#include "music/MediaDevice.h"

#include <functional>
#include <memory>

// The application's name, wherever the system lists the program or its sound.
inline constexpr const char* ApplicationTitle = "TAVRO pour WINDOWS 95/NT !";

// Makes the media system the greeting's tune plays on, for the program the host describes.
using MediaSystemMaker = std::function<std::shared_ptr<music::MediaSystem>(music::MediaHost)>;

// Gives the class TMediaPlayer, which Form1's description names, to players on the media
// system media makes; their notices come back through the backend's loop.
void RegisterMediaPlayer(const MediaSystemMaker& media);

// The whole greeting on whichever backend the program links: the application's icon and
// title, Form1 (its description read, its tune opened on media and played), then the message
// loop, which shows it. The exit code.
int RunGreeting(const char* program, const MediaSystemMaker& media);

// On the media layer the program links. Inline, so that only a program that calls it needs one.
inline int RunGreeting(const char* program) {
    return RunGreeting(program, music::DefaultMediaSystem);
}
