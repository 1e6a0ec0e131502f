// SPDX-License-Identifier: MIT
#include "Greeting.h"

#include "Unit1.h"
#include "assets/Assets.h"
#include "music/TMediaPlayer.h"
#include "platform/ClassRegistry.h"
#include "platform/TApplication.h"

int RunGreeting(const char* program) {
    return platform::RunProgram(program, [] {
        platform::RegisterComponentClass<music::TMediaPlayer>("TMediaPlayer");
        platform::Application->SetIcon(assets::MainIconData());
        platform::Application->SetTitle("TAVRO pour WINDOWS 95/NT !");
        platform::Application->CreateForm(Form1);
        platform::Application->Run();
    });
}
