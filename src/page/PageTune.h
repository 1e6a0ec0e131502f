// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"

#include <memory>

namespace page {

// The page's one tune, the bundled music.mid rendered when the page was made, played by the
// page's audio element; or, when it is not to sound, held without playing.
std::shared_ptr<music::MediaSystem> PageTuneSystem(bool sounds);

} // namespace page
