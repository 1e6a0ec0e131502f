// SPDX-License-Identifier: MIT
#include "PlatformStart.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::backend {
namespace {

// Takes over Qt's message handler while the platform starts and queues what Qt says in one static
// Watch. A fatal message in that time prints a single line and ends the process; otherwise
// Started() puts the previous handler back and replays the queue in order. The Watch is shared by
// the whole process, so only one PlatformStart may be watching at a time.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// constData() of a null array points at an empty string, so null is tested for and passed on as
// null.
const char* OrNull(const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); }

struct Watch {
    std::mutex lock; // Qt may start threads of its own while it starts
    bool watching = false;
    std::vector<HeldMessage> held;
    const char* program = "";
    std::string platform;
    QtMessageHandler previous = nullptr;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Watch& watch = TheWatch();
    const std::lock_guard guard(watch.lock);
    if (type == QtFatalMsg) {
        // Qt's first complaint says why; its last only that nothing could start.
        const QString& reason = watch.held.empty() ? text : watch.held.front().text;
        const QByteArray why = reason.simplified().toLocal8Bit();
        std::fprintf(stderr,
                     "%s: la plateforme graphique \"%s\" ne d\u00e9marre pas, la fen\u00eatre ne "
                     "peut pas s'ouvrir : %s\n",
                     watch.program, watch.platform.c_str(), why.constData());
        std::_Exit(1); // in the middle of Qt's start: nothing of ours is open yet
    }
    watch.held.push_back({type, QByteArray(context.file), context.line,
                          QByteArray(context.function), QByteArray(context.category), text});
}

} // namespace

PlatformStart::PlatformStart(const char* program, std::string platform) {
    Watch& watch = TheWatch();
    watch.program = program;
    watch.platform = std::move(platform);
    // The fields are filled before Hold is installed, since it reads them; the program name is
    // kept by pointer and must last until Started().
    watch.watching = true;
    watch.previous = qInstallMessageHandler(Hold);
}

PlatformStart::~PlatformStart() { Started(); }

void PlatformStart::Started() {
    Watch& watch = TheWatch();
    std::vector<HeldMessage> held;
    {
        const std::lock_guard guard(watch.lock);
        // Already done: the destructor calls this again after an explicit Started().
        if (!watch.watching) {
            return;
        }
        watch.watching = false;
        held.swap(watch.held);
    }
    // Restored before the replay, or qt_message_output would hand the messages back to Hold.
    qInstallMessageHandler(watch.previous);
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(OrNull(m.file), m.line, OrNull(m.function),
                                         OrNull(m.category));
        qt_message_output(m.type, context, m.text);
    }
}

} // namespace platform::backend
