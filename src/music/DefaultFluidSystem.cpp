// SPDX-License-Identifier: MIT
#include "DefaultMediaSystem.h"
#include "FluidMediaSystem.h"

namespace music {

std::shared_ptr<MediaSystem> DefaultMediaSystem() {
    static const auto system = std::make_shared<FluidMediaSystem>(FluidConfig{});
    return system;
}

} // namespace music
