// SPDX-License-Identifier: MIT
// TAVRO as a web page: the same greeting. The page's checking run starts the snow's generator
// at the state it names instead of the clock and plays the page's part, silently; a message
// the page asks for (its fragment's, or a card's own) is written in the sky; one that cannot
// be is told on the console. A page that records the greeting as a video runs it so, taking
// its frames from the run.
#include "Greeting.h"
#include "Unit1.h"
#include "WebRecording.h"
#include "message/MessageError.h"
#include "page/CheckingRun.h"
#include "page/PageMessage.h"
#include "page/PageRequest.h"
#include "page/PageSteps.h"
#include "page/PageTune.h"

#include <cstdio>
#include <optional>

int main(int /*argc*/, char** argv) {
    const page::CheckingRequest& request = page::FragmentRequest();
    static std::optional<page::CheckingRun> run; // outlives the window and its timers
    if (request.seed) {
        Random.FixedSeed = *request.seed;
        run.emplace(request.ticks);
        platform::web::SetPageDriver(&*run);
        OfferFramesToRecording(*run);
    }
    page::ShowStepsOnThePage();
    if (const auto text = page::PageMessage()) {
        try {
            SkyMessage = message::ReadMessage(*text);
        } catch (const message::MessageError& e) {
            std::fprintf(stderr, "tavro: no message in the sky: %s\n", e.what());
        }
    }
    const bool sounds = !run;
    return RunGreeting(
        argv[0], [sounds](music::MediaHost /*host*/) { return page::PageTuneSystem(sounds); });
}
