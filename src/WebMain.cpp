// TAVRO as a web page: the same greeting. The page's checking run starts the snow's generator
// at the state it names instead of the clock.
#include "Greeting.h"
#include "platform/web/CheckingRun.h"
#include "snow/RandomSource.h"

int main(int /*argc*/, char** argv) {
    snow::RandomSource::FixedSeed = platform::web::CheckingSeed();
    return RunGreeting(argv[0]);
}
