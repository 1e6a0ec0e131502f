// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// The primary display, in pixels.
class TScreen {
public:
    TScreen() = default;
    virtual ~TScreen() = default;
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    [[nodiscard]] virtual std::int32_t Width() const;
    [[nodiscard]] virtual std::int32_t Height() const;
};

extern TScreen* Screen; // a test may stand in another screen

} // namespace platform
