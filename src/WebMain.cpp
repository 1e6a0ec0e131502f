// SPDX-License-Identifier: MIT
// TAVRO as a web page: the same greeting. The page's checking run starts the snow's generator
// at the state it names instead of the clock, and a message the page asks for (its fragment's,
// or a card's own) is written in the sky; one that cannot be is told on the console. A page
// that records the greeting as a video runs it so, taking its frames from the run.
#include "Greeting.h"
#include "Unit1.h"
#include "WebRecording.h"
#include "message/MessageError.h"
#include "platform/web/CheckingRun.h"
#include "platform/web/PageMessage.h"

#include <cstdio>

int main(int /*argc*/, char** argv) {
    if (auto* run = platform::web::CheckingRun::Requested()) {
        Random.FixedSeed = run->Seed();
        OfferFramesToRecording(*run);
    }
    if (const auto text = platform::web::PageMessage()) {
        try {
            SkyMessage = message::ReadMessage(*text);
        } catch (const message::MessageError& e) {
            std::fprintf(stderr, "tavro: no message in the sky: %s\n", e.what());
        }
    }
    return RunGreeting(argv[0]);
}
