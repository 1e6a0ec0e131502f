// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"

#include <memory>

namespace music {

// The media system of whichever media layer the program links (FluidSynth on the desktop, the
// page's tune on the web), for the program host describes.
std::shared_ptr<MediaSystem> DefaultMediaSystem(MediaHost host);

} // namespace music
