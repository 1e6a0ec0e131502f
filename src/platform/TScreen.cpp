// SPDX-License-Identifier: MIT
#include "TScreen.h"

#include "Backend.h"

namespace platform {
namespace {

// Asks the backend for the display size on each call, through a replaceable pointer to one static
// screen.
TScreen primary;

} // namespace

TScreen* Screen = &primary;

std::int32_t TScreen::Width() const { return backend::ScreenSize().width; }
std::int32_t TScreen::Height() const { return backend::ScreenSize().height; }

} // namespace platform
