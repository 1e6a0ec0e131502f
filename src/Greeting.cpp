// SPDX-License-Identifier: MIT
#include "Greeting.h"

#include "Unit1.h"
#include "assets/Assets.h"
#include "music/TMediaPlayer.h"
#include "platform/Backend.h"
#include "platform/ClassRegistry.h"
#include "platform/TApplication.h"

// Starts the greeting: the run's seed and message go into the unit's globals first, then the
// program's start-up registers the media player class, creates Form1 and enters the loop. The
// media system is made once, at registration, and the players created later share it.
void RegisterMediaPlayer(const MediaSystemMaker& media) {
    const music::PostToProgram post = platform::backend::PostToMainThread;
    platform::RegisterComponentClass(
        "TMediaPlayer", [system = media({ApplicationTitle, post}), post](std::string name) {
            return std::make_unique<music::TMediaPlayer>(std::move(name), system, post);
        });
}

int RunGreeting(const char* program, const MediaSystemMaker& media, const GreetingRun& run) {
    // The unit's state, which Form1 reads as it is made.
    Random.FixedSeed = run.seed;
    SkyMessage = run.message;
    return platform::RunProgram(program, [&media] {
        // Has to come before CreateForm, since Form1's description names TMediaPlayer as the class
        // of one of its components.
        RegisterMediaPlayer(media);
        platform::Application->SetIcon(assets::MainIconData());
        platform::Application->SetTitle(ApplicationTitle);
        platform::Application->CreateForm(Form1);
        platform::Application->Run();
    });
}
