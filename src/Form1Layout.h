// SPDX-License-Identifier: MIT
#pragma once

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <string>

// Form1's layout as its description gives it, for whatever shows or measures the window
// without building it: its outer size, the client area inside the reference frame, and
// Image1's bounds in the client.
struct Form1Layout {
    platform::Size outer;
    platform::Size client;
    platform::Rect image1;
};
const Form1Layout& Form1Geometry();

// What else of Form1's description the tools take without building the form: how often Timer1
// steps the snow, and the tune MediaPlayer1 opens.
struct Form1Setup {
    std::uint32_t timerMs;
    std::string tuneFile;
};
const Form1Setup& Form1Settings();
