// The window functions of the backend, on SystemWindow.
#include "SystemWindow.h"
#include "X11Window.h"

#include <QCoreApplication>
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
    if (QWindow* handle = window.windowHandle()) {
        handle->installEventFilter(&window);
    }
}

void SetCaption(SystemWindow& window, const std::string& caption) {
    window.setWindowTitle(QString::fromStdString(caption));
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

WindowPlace GetPlace(const SystemWindow& window) {
    return {{window.pos().x(), window.pos().y()}, {window.width(), window.height()}};
}

void SetPlace(SystemWindow& window, WindowPlace place) {
    window.move(place.topLeft.x, place.topLeft.y);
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

void HideWindow(SystemWindow& window) { window.hide(); }

void Present(SystemWindow& window, const TControlCanvas::Changes& changes) {
    window.Present(changes);
}

} // namespace platform::backend
