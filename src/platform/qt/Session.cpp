// SPDX-License-Identifier: MIT
// The session and its event loop on Qt Widgets, the X11 platform unless another is chosen.
#include "PlatformStart.h"
#include "TerminationSignals.h"
#include "platform/Backend.h"
#include "platform/Process.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSessionManager>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <xcb/xcb.h>

namespace platform::backend {
namespace {

// Whether Qt will find a display: without one it aborts the process. Only the X11 platform
// is asked beforehand; the others report for themselves.
bool DisplayReachable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::string_view(platform).substr(0, 3) != "xcb") {
        return true;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

// Errors that escape an event handler of Qt's own go to the session's events; none may end
// the program.
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv, SessionEvents& events)
        : QApplication(argc, argv), events_(events) {}
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            events_.ErrorEscaped(error);
        } catch (...) {
            events_.ErrorEscaped(std::runtime_error("Erreur inconnue"));
        }
        return false;
    }

private:
    SessionEvents& events_;
};

// The command line is not the program's to read: Qt gets the program name alone, and the
// X11 platform unless told otherwise, since the window places itself on the screen.
struct QtArguments {
    char name[6] = "tavro";
    char platformOption[10] = "-platform";
    char x11[4] = "xcb";
    char* withPlatform[4] = {name, platformOption, x11, nullptr};
    char* nameAlone[2] = {name, nullptr};
    bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    int argc = platformChosen ? 1 : 3;
    char** argv = platformChosen ? nameAlone : withPlatform;
};

} // namespace

class Session {
public:
    Session(const char* program, SessionEvents& events)
        : platformStart_(program, PlatformName()), qt_(arguments_.argc, arguments_.argv, events),
          terminationSignals_([&events] { events.QuitRequested(); }) {
        platformStart_.Started();
        QGuiApplication::setDesktopFileName("tavro");
        QObject::connect(&qt_, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
            // No close-query: the window agrees to end with the desktop session.
        });
    }

private:
    [[nodiscard]] std::string PlatformName() const {
        return arguments_.platformChosen ? std::getenv("QT_QPA_PLATFORM") : arguments_.x11;
    }

    QtArguments arguments_; // Qt keeps argc and argv for its whole life
    PlatformStart platformStart_;
    GuardedApplication qt_;
    TerminationSignals terminationSignals_;
};

void SessionEnd::operator()(Session* session) const {
    std::default_delete<Session>{}(session);
}

SessionHandle OpenSession(const char* program, SessionEvents& events) {
    if (!DisplayReachable()) {
        std::fprintf(stderr,
                     "%s: aucun \u00e9cran disponible (DISPLAY), la fen\u00eatre ne peut "
                     "pas s'ouvrir\n",
                     program);
        return nullptr;
    }
    return SessionHandle(std::make_unique<Session>(program, events).release());
}

void RunLoop() {
    QApplication::exec();
}

void QuitLoop() {
    QCoreApplication::exit(0);
}

bool LoopRunning() {
    return QThread::currentThread()->loopLevel() > 0;
}

void PostToMainThread(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return; // no loop left to deliver it: the program is ending
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

std::string ProgramFileName() {
    return process::ProgramFileName();
}

std::uintptr_t CodeOffset(const void* address) {
    return process::CodeOffset(address);
}

void SetApplicationTitle(const std::string& title) {
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void SetApplicationIcon(std::span<const std::uint8_t> icoData) {
    const QImage image = QImage::fromData(icoData.data(), static_cast<int>(icoData.size()), "ICO");
    if (image.isNull()) {
        return; // a window without an icon is still a window
    }
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        // Enlarged as blocks of pixels: a 16-colour icon must stay crisp.
        icon.addPixmap(QPixmap::fromImage(
            image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    QApplication::setWindowIcon(icon);
}

} // namespace platform::backend
