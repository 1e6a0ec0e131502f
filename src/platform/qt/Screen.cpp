// SPDX-License-Identifier: MIT
#include "platform/Backend.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform::backend {

// Reports the primary screen's size in Qt's device-independent pixels; with no screen, QSize()
// makes it -1 by -1.
Size ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->geometry().size() : QSize();
    return {size.width(), size.height()};
}

} // namespace platform::backend
