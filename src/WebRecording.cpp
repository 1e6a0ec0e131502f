// SPDX-License-Identifier: MIT
#include "WebRecording.h"

#include <cstdint>

extern "C" {
// The steps between two frames of the page's recording of this program; 0 where it records
// none (page/recording-library.js).
std::int32_t tavro_recording_steps_per_frame();
// The window's pixels hold frame `frame` now; 1 when the page wants its thread back first.
int tavro_recording_frame(double frame);
}

void OfferFramesToRecording(page::CheckingRun& run) {
    const std::int32_t every = tavro_recording_steps_per_frame();
    if (every <= 0) {
        return;
    }
    const auto steps = static_cast<std::uint64_t>(every);
    run.WatchSteps([steps](std::uint64_t run) {
        return run % steps != 0 || tavro_recording_frame(static_cast<double>(run / steps)) == 0;
    });
}
