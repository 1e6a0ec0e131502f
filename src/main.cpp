// TAVRO: a New-Year greeting with falling snow and a tune.
#include "Unit1.h"

#include "assets/Assets.h"
#include "music/TMediaPlayer.h"
#include "platform/ClassRegistry.h"
#include "platform/TApplication.h"

int main(int /*argc*/, char** argv) {
    return platform::RunProgram(argv[0], [] {
        platform::RegisterComponentClass<music::TMediaPlayer>("TMediaPlayer");
        platform::Application->SetIcon(assets::MainIconData());
        platform::Application->SetTitle("TAVRO pour WINDOWS 95/NT !");
        platform::Application->CreateForm(Form1);
        platform::Application->Run();
    });
}
