// SPDX-License-Identifier: MIT
#include "X11Window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform::backend {
namespace {

// Writes a window's icon name to the X server over the connection Qt already holds. SetIconName
// resolves two atoms through Atom, each a round trip that waits for its reply and gives
// XCB_ATOM_NONE on failure. It then sets the UTF-8 property if both atoms exist, and the older
// WM_ICON_NAME in either case.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // xcb allocates replies with malloc and leaves them to the caller; free also accepts the null
    // of a failed request.
    std::free(reply);
    return atom;
}

} // namespace

void SetIconName(QWidget& topLevel, const std::string& name) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(topLevel.winId());
    // Both properties use format 8, so the length counts bytes, not characters.
    const auto length = static_cast<std::uint32_t>(name.size());
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const xcb_atom_t netIconName = Atom(connection, "_NET_WM_ICON_NAME");
    if (utf8 != XCB_ATOM_NONE && netIconName != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netIconName, utf8, 8,
                            length, name.data());
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_ICON_NAME,
                        XCB_ATOM_STRING, 8, length, name.data());
    // Requests wait in xcb's output buffer until something flushes it.
    xcb_flush(connection);
}

} // namespace platform::backend
