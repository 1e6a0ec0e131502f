// SPDX-License-Identifier: MIT
// A program on the web backend whose timer handler fails at its 5th and 6th ticks, with two
// different errors: the page must show the handler box over the running program, one box at
// a time, while the ticks go on behind it. Each tick is logged, so the test sees them go on.
#include "platform/Exceptions.h"
#include "platform/TApplication.h"
#include "platform/TTimer.h"

#include <cstdio>

int main(int /*argc*/, char** argv) {
    return platform::RunProgram(argv[0], [] {
        platform::Application->SetTitle("Essai des boîtes");
        platform::TTimer timer("Timer1");
        int ticks = 0;
        timer.SetOnTimer([&ticks](platform::TObject*) {
            std::printf("tick %d\n", ++ticks);
            if (ticks == 5) {
                throw platform::EReadError("Panne au cinquième tick.");
            }
            if (ticks == 6) {
                throw platform::EReadError("Panne au sixième tick");
            }
        });
        timer.SetInterval(20);
        platform::Application->Run();
    });
}
