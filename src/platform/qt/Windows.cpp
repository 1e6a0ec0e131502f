// SPDX-License-Identifier: MIT
// The window functions of the backend, on SystemWindow.
#include "SystemWindow.h"
#include "X11Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <memory>

namespace platform::backend {

void WindowDestroy::operator()(SystemWindow* window) const {
    std::default_delete<SystemWindow>{}(window);
}

WindowHandle CreateSystemWindow(WindowEvents& events, const TControlCanvas& canvas) {
    return WindowHandle(std::make_unique<SystemWindow>(events, canvas).release());
}

void RealizeWindow(SystemWindow& window) {
    window.winId();
    WriteLatin1Caption(window); // over the one Qt wrote as it made the window
    if (QWindow* handle = window.windowHandle()) {
        handle->installEventFilter(&window);
    }
}

void SetCaption(SystemWindow& window, const std::string& caption) {
    window.setWindowTitle(QString::fromStdString(caption));
    WriteLatin1Caption(window);
}

void SetBorderIcons(SystemWindow& window, TBorderIcons icons) {
    const bool shown = window.isVisible();
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (icons.biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint;
    }
    if (icons.biMinimize) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (icons.biMaximize) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    window.setWindowFlags(flags);
    if (shown) {
        window.show(); // new flags hide a shown window
    }
}

namespace {

// Places count from the primary display's top-left corner, as on the system the program was
// made for, wherever that display stands in the desktop; Qt's count from the desktop's origin.
QPoint PrimaryCorner() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().topLeft() : QPoint();
}

} // namespace

WindowPlace GetPlace(const SystemWindow& window) {
    const QPoint at = window.pos() - PrimaryCorner();
    return {{at.x(), at.y()}, {window.width(), window.height()}};
}

void SetPlace(SystemWindow& window, WindowPlace place) {
    window.move(PrimaryCorner() + QPoint(place.topLeft.x, place.topLeft.y));
    window.resize(place.size.width, place.size.height);
}

void SetContentSize(SystemWindow& window, Size size) {
    window.SetContentSize({size.width, size.height});
}

void ShowWindow(SystemWindow& window) {
    window.show();
    // After Qt has set its own at the mapping.
    SetIconName(window, QCoreApplication::applicationName().toStdString());
    // A newly shown window takes the focus, even where no window manager hands it out.
    window.activateWindow();
    window.UpdateVisibility();
}

void HideWindow(SystemWindow& window) {
    window.hide();
}

void Present(SystemWindow& window, const TControlCanvas::Changes& changes) {
    window.Present(changes);
}

TControlCanvas::Writes WrittenPixels() {
    return TControlCanvas::Writes::EachPixel;
}

} // namespace platform::backend
