// SPDX-License-Identifier: MIT
#include "DefaultMediaSystem.h"
#include "FluidMediaSystem.h"

namespace music {

// Supplies the FluidSynth media system with an empty configuration, so its search lists take their
// defaults.
std::shared_ptr<MediaSystem> DefaultMediaSystem(MediaHost host) {
    return std::make_shared<FluidMediaSystem>(FluidConfig{}, std::move(host));
}

} // namespace music
