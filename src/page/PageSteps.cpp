// SPDX-License-Identifier: MIT
#include "PageSteps.h"

#include "platform/web/PageHooks.h"

#include <cstdint>
#include <optional>

namespace page {

void ShowStepsOnThePage() {
    // Static, because both callbacks use it after this function has returned.
    static std::optional<std::uint64_t> steps; // none before the first activation
    platform::web::ObserveEvents([](const platform::web::HostEvent& event) {
        // A later activation leaves the count alone. Ticks before the first are not counted, and
        // frames are marked 0 until then.
        if (event.kind == platform::web::HostEventKind::Activated && !steps) {
            steps = 0;
        } else if (event.kind == platform::web::HostEventKind::Tick && steps) {
            ++*steps;
        }
    });
    platform::web::MarkFramesWith([] { return static_cast<double>(steps.value_or(0)); });
}

} // namespace page
