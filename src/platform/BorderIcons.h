// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// The buttons a window's frame offers.
struct TBorderIcons {
    bool biSystemMenu = true;
    bool biMinimize = true;
    bool biMaximize = true;
};

} // namespace platform
