#include "MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace platform {

void PostToMainThread(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return; // no loop left to deliver it: the program is ending
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

} // namespace platform
