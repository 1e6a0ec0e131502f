// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform::web {

// The steps run: ticks delivered since the window's first activation, as the page shows them.
std::uint64_t StepsRun();
void CountStepsFromNow();

} // namespace platform::web
