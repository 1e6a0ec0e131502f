// SPDX-License-Identifier: MIT
// TAVRO as a web page: the same greeting. The page's checking run starts the snow's generator
// at the state it names instead of the clock and plays the page's part, silently; a message
// the page asks for is written in the sky: the fragment's, which replaces a card's own, or else
// the card's. One that cannot be written is left out for the next, and the console says which
// and what the sky shows. A page that records the greeting as a video runs it so, taking its
// frames from the run.
#include "Greeting.h"
#include "WebRecording.h"
#include "message/MessageError.h"
#include "message/Utf8.h"
#include "page/CheckingRun.h"
#include "page/PageMessage.h"
#include "page/PageRequest.h"
#include "page/PageSteps.h"
#include "page/PageTune.h"
#include "platform/web/Host.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

message::Message ChosenMessage() {
    auto [offers, leftOut] = page::PageMessages();
    for (const auto& offer : offers) {
        try {
            auto chosen = message::ReadMessage(offer.bytes);
            if (leftOut) {
                std::fprintf(stderr, "tavro: the sky shows %s.\n", offer.whose.c_str());
            }
            return chosen;
        } catch (const message::MessageError& e) {
            std::fprintf(stderr, "tavro: %s is left out: %s.\n", offer.whose.c_str(), e.what());
            leftOut = true;
        }
    }
    if (leftOut) {
        std::fprintf(stderr, "tavro: the greeting has no message.\n");
    }
    return {};
}

// The message as a reader hears it: its lines joined by " / ", as it is written.
std::string ReadersText(const message::Message& chosen) {
    std::string text;
    for (const auto& line : chosen.lines) {
        text += (text.empty() ? "" : " / ") + message::EncodeUtf8(line);
    }
    return text;
}

} // namespace

int main(int /*argc*/, char** argv) {
    const page::CheckingRequest& request = page::FragmentRequest();
    GreetingRun run;
    if (request.seed) {
        run.seed = request.seed;
        run.ticks = request.ticks;
        run.sounds = false;
    }
    static std::optional<page::CheckingRun> checking; // outlives the window and its timers
    if (run.ticks) {
        checking.emplace(*run.ticks);
        platform::web::SetPageDriver(&*checking);
        OfferFramesToRecording(*checking);
    }
    page::ShowStepsOnThePage();
    run.message = ChosenMessage();
    tavro_host_sky_message(ReadersText(run.message).c_str());
    return RunGreeting(
        argv[0],
        [sounds = run.sounds](music::MediaHost /*host*/) { return page::PageTuneSystem(sounds); },
        run);
}
