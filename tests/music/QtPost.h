// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"

#include <QCoreApplication>
#include <functional>
#include <utility>

namespace miditest {

// The program's thread as these tests run it: Qt's loop, as on the desktop. Without one, as
// when a program is ending, a task is dropped.
inline void PostToQt(std::function<void()> task) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
    }
}

inline music::MediaHost TestHost() {
    return {"TAVRO \u00e0 l'essai", PostToQt};
}

} // namespace miditest
