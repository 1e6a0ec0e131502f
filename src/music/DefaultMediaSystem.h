// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"

#include <memory>

namespace music {

// The media system a player opens its files on unless it is given one: one per program,
// provided by whichever media layer the program links (FluidSynth on the desktop).
std::shared_ptr<MediaSystem> DefaultMediaSystem();

} // namespace music
