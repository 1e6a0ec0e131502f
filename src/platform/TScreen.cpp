#include "TScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

TScreen primary;

QSize PrimarySize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace

TScreen* Screen = &primary;

std::int32_t TScreen::Width() const { return PrimarySize().width(); }
std::int32_t TScreen::Height() const { return PrimarySize().height(); }

} // namespace platform
