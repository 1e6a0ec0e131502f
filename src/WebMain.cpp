// SPDX-License-Identifier: MIT
// TAVRO as a web page: the same greeting. The page's checking run starts the snow's generator
// at the state it names instead of the clock.
#include "Greeting.h"
#include "Unit1.h"
#include "platform/web/CheckingRun.h"

int main(int /*argc*/, char** argv) {
    if (const auto* run = platform::web::CheckingRun::Requested()) {
        Random.FixedSeed = run->Seed();
    }
    return RunGreeting(argv[0]);
}
