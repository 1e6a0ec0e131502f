#include "TApplication.h"

#include "ClassRegistry.h"
#include "ErrorReports.h"
#include "FormWindow.h"
#include "TImage.h"
#include "TTimer.h"
#include "TForm.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent("Application") {
    // The platform's own classes are always there for a description to name.
    RegisterComponentClass<TImage>("TImage");
    RegisterComponentClass<TTimer>("TTimer");
}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void TApplication::SetIcon(std::span<const std::uint8_t> icoData) {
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

void TApplication::AddForm(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

void TApplication::Run() {
    if (TForm* main = MainForm()) {
        main->Show();
    }
    QApplication::exec();
}

void TApplication::Terminate() {
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            terminated_ = true; // whatever is still queued is never handled
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void TApplication::CallHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(std::runtime_error("Erreur inconnue"));
    }
    // What the handler drew goes to the screen now, with no extra turn of the loop.
    for (const auto& form : forms_) {
        form->Window().PresentWrites();
    }
}

void TApplication::HandleException(const std::exception& error) {
    std::string text = HandlerErrorText(error.what());
    // One box at a time: an error that repeats every tick must not pile boxes up.
    if (std::find(pendingErrors_.begin(), pendingErrors_.end(), text) == pendingErrors_.end()) {
        pendingErrors_.push_back(std::move(text));
    }
    if (boxOpen_) {
        return;
    }
    if (QThread::currentThread()->loopLevel() == 0) {
        ShowPendingHandlerErrors(); // still building the window: shown there and then
    } else {
        // Shown once the failing handler has unwound, so that its timer goes on behind the box.
        QMetaObject::invokeMethod(qApp, [this] { ShowPendingHandlerErrors(); }, Qt::QueuedConnection);
    }
}

void TApplication::ShowPendingHandlerErrors() {
    if (boxOpen_) {
        return;
    }
    boxOpen_ = true;
    while (!pendingErrors_.empty() && !terminated_) {
        const std::string text = pendingErrors_.front();
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            grabber->releaseMouse();
        }
        ShowBox({title_, text, true});
        pendingErrors_.pop_front();
    }
    boxOpen_ = false;
}

void TApplication::ShowStartupFailure(const std::exception& error) {
    const std::string text = StartupFailureText(DescribeFailure(error));
    std::fprintf(stderr, "%s\n", text.c_str());
    ShowBox({StartupFailureCaption, text, false});
}

void TApplication::ShowBox(MessageBoxRequest request) {
    // The application's boxes stand over its main window; the start-up failure over none.
    request.owner = request.ownedByApplication ? MainForm() : nullptr;
    if (shower_) {
        shower_(request);
        return;
    }
    QWidget* parent = request.owner != nullptr ? &request.owner->Window() : nullptr;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::Ok, parent);
    // Modal for the whole program: the other windows are disabled while it is up, and its
    // own loop keeps ticks and repaints going.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void TApplication::PaintPendingRegions() {
    for (const auto& form : forms_) {
        form->PaintPendingRegions();
    }
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) {
        forms_.back()->Hide();
        forms_.pop_back();
    }
}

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

// SIGTERM and SIGHUP end the program as closing the window does: the handler only writes a
// byte that the loop then reads.
int signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

class TerminationSignals {
public:
    TerminationSignals() {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
            char byte = 0;
            [[maybe_unused]] const auto got = read(signalPipe[0], &byte, 1);
            if (Application != nullptr) {
                Application->Terminate();
            }
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }
    ~TerminationSignals() {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        notifier_.reset();
        for (int& fd : signalPipe) {
            if (fd >= 0) {
                close(fd);
                fd = -1;
            }
        }
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Errors that escape an event handler of Qt's own are reported like ours; none may end
// the program.
class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            if (Application != nullptr) {
                Application->HandleException(error);
            }
        } catch (...) {
            if (Application != nullptr) {
                Application->HandleException(std::runtime_error("Erreur inconnue"));
            }
        }
        return false;
    }
};

} // namespace

int RunProgram(const char* program, const std::function<void()>& body) {
    if (!DisplayReachable()) {
        std::fprintf(stderr, "%s: aucun \u00e9cran disponible (DISPLAY), la fen\u00eatre ne peut "
                             "pas s'ouvrir\n", program);
        return 1;
    }
    // The command line is not the program's to read: Qt gets the program name alone, and
    // the X11 platform unless told otherwise, since the window places itself on the screen.
    static char name[] = "tavro";
    static char platformOption[] = "-platform";
    static char x11[] = "xcb";
    static char* withPlatform[] = {name, platformOption, x11, nullptr};
    static char* nameAlone[] = {name, nullptr};
    const bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    static int argc = platformChosen ? 1 : 3;
    char** argv = platformChosen ? nameAlone : withPlatform;
    GuardedApplication qt(argc, argv);
    QGuiApplication::setDesktopFileName("tavro");
    TApplication application;
    Application = &application;
    const TerminationSignals terminationSignals;
    QObject::connect(&qt, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
        // No close-query: the window agrees to end with the desktop session.
    });
    int exitCode = 0;
    try {
        body();
    } catch (const std::exception& error) {
        application.ShowStartupFailure(error);
        exitCode = 1;
    }
    application.DestroyForms();
    Application = nullptr;
    return exitCode;
}

} // namespace platform
