// SPDX-License-Identifier: MIT
// A program on the web backend whose timer handler fails at its 5th and 6th ticks, with two
// different errors: the page must show the handler box over the running program, one box at
// a time, while the ticks go on behind it. Each tick is logged, so the test sees them go on.
// With the fragment #quit it fails nowhere and ends the application at its 3rd tick instead,
// and logs the loop's end once its Run has returned.
#include "platform/Exceptions.h"
#include "platform/TApplication.h"
#include "platform/TTimer.h"
#include "platform/web/Host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

int main(int /*argc*/, char** argv) {
    const std::unique_ptr<char, decltype(&std::free)> fragment(tavro_host_fragment(), &std::free);
    const bool quits = std::string_view(fragment.get()) == "#quit";
    return platform::RunProgram(argv[0], [quits] {
        platform::Application->SetTitle("Essai des boîtes");
        platform::TTimer timer("Timer1");
        int ticks = 0;
        timer.SetOnTimer([&ticks, quits](platform::TObject*) {
            std::printf("tick %d\n", ++ticks);
            if (quits) {
                if (ticks == 3) {
                    platform::Application->Terminate();
                }
                return;
            }
            if (ticks == 5) {
                throw platform::EReadError("Panne au cinquième tick.");
            }
            if (ticks == 6) {
                throw platform::EReadError("Panne au sixième tick");
            }
        });
        timer.SetInterval(20);
        platform::Application->Run();
        std::printf("loop ended\n");
    });
}
