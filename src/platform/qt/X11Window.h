// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QWidget;

namespace platform::backend {

// Names the program where the desktop shows a window as an icon or a task button: the
// application title, apart from the window's own caption. Does nothing off X11.
void SetIconName(QWidget& topLevel, const std::string& name);

} // namespace platform::backend
