// SPDX-License-Identifier: MIT
#pragma once

#include "Song.h"

#include <cstdint>
#include <vector>

namespace makemidi {

// The whole Standard MIDI File, format 1: MThd, then one MTrk per track, each closed by
// End of Track. Throws std::logic_error for events out of time order.
std::vector<std::uint8_t> EncodeMidi(const Song& song);

} // namespace makemidi
