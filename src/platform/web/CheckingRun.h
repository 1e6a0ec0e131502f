// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace platform::web {

// The state the page's checking run (tavro.html#seed=N&ticks=T) starts the program's random
// generator at, instead of the clock; nothing for the greeting as it is.
std::optional<std::uint32_t> CheckingSeed();

} // namespace platform::web
