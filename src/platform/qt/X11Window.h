// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QWidget;

namespace platform::backend {

// Names the program where the desktop shows a window as an icon or a task button: the
// application title, apart from the window's own caption. Does nothing off X11.
void SetIconName(QWidget& topLevel, const std::string& name);

// Writes the window's caption into WM_NAME in Latin-1, which is what a STRING holds, for the
// window managers that read only that. Qt writes it in the encoding Xlib takes the locale to
// have, so under LC_ALL=C the caption's UTF-8 bytes land in a STRING. A character Latin-1
// lacks becomes "?" there (_NET_WM_NAME keeps it). Does nothing off X11 or before the window
// exists.
void WriteLatin1Caption(QWidget& topLevel);

} // namespace platform::backend
