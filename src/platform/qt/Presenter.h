// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TControlCanvas.h"

#include <memory>
#include <span>

class QWidget;

namespace platform::backend {

// Sends the pixels a handler wrote to the screen, between the window's repaints.
class Presenter {
public:
    Presenter() = default;
    virtual ~Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    virtual void Present(std::span<const TControlCanvas::Written> writes) = 0;
};

// The cheapest presenter the display offers: on X11 the pixels go straight to the window, two
// requests a tick; elsewhere the bounding box is repainted. Bound to the window's system
// window and scale of the moment: made anew when either changes.
std::unique_ptr<Presenter> MakePresenter(QWidget& topLevel, QWidget& clientArea);

} // namespace platform::backend
