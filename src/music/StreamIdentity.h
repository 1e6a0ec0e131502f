// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace music {

// How the stream presents itself in the desktop's mixers.
struct StreamIdentity {
    std::string applicationName;
    std::string applicationId; // the desktop entry's name without ".desktop"
    std::string iconName;
    std::string mediaName;
};

} // namespace music
