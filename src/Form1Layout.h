// SPDX-License-Identifier: MIT
#pragma once

#include "platform/graphics/Geometry.h"

// Form1's layout as its description gives it, for whatever shows or measures the window
// without building it: its outer size, the client area inside the reference frame, and
// Image1's bounds in the client.
struct Form1Layout {
    platform::Size outer;
    platform::Size client;
    platform::Rect image1;
};
const Form1Layout& Form1Geometry();
