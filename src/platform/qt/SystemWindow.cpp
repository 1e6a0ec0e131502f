// SPDX-License-Identifier: MIT
#include "SystemWindow.h"

#include "Presenter.h"

#include <QCloseEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

namespace platform::backend {
namespace {

Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

} // namespace

SystemWindow::SystemWindow(WindowEvents& events, const TControlCanvas& canvas)
    : events_(events), canvas_(canvas) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas holds every pixel: Qt need not clear or keep its own copy of the client area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
}

SystemWindow::~SystemWindow() = default;

void SystemWindow::SetContentSize(QSize size) {
    content_ = size;
    UpdateScrollBars();
}

void SystemWindow::UpdateVisibility() {
    if (!isVisible() || isMinimized()) {
        events_.VisibleAreaChanged({0, 0, 0, 0});
        return;
    }
    const QRect client(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    QRect desktop;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        desktop = screen->virtualGeometry();
    }
    events_.VisibleAreaChanged(ToRect(client.intersected(desktop).translated(-client.topLeft())));
}

void SystemWindow::Present(const TControlCanvas::Changes& changes) {
    for (const Rect& area : changes.areas) {
        viewport()->update(area.left, area.top, area.right - area.left, area.bottom - area.top);
    }
    if (changes.pixels.empty()) {
        return;
    }
    // The system window's own ratio: the widget's asks its screen first, which took a twentieth
    // of the program's time when asked every tick.
    const QWindow* handle = windowHandle();
    const qreal scale = handle != nullptr ? handle->devicePixelRatio() : devicePixelRatioF();
    if (!presenter_ || scale != presenterScale_) {
        presenter_ = MakePresenter(*this, *viewport());
        presenterScale_ = scale;
    }
    presenter_->Present(changes.pixels);
}

bool SystemWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WinIdChange:
        presenter_.reset(); // bound to the old system window
        if (QWindow* handle = windowHandle()) {
            handle->installEventFilter(this);
        }
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        UpdateVisibility();
        break;
    case QEvent::WindowActivate:
        events_.Activated();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

bool SystemWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // The window system lost these pixels: they come back as ground and picture. Qt
        // itself would only copy its stale backing store there, so the region is read here.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QRegion exposed = static_cast<QExposeEvent*>(event)->region().translated(
            -viewport()->mapTo(this, QPoint(0, 0)));
        QT_WARNING_POP
        for (const QRect& rect : exposed & viewport()->rect()) {
            events_.Exposed(ToRect(rect));
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool SystemWindow::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        PaintClientArea(static_cast<QPaintEvent*>(event)->region());
        return true;
    case QEvent::Resize:
        events_.ClientResized({viewport()->width(), viewport()->height()});
        UpdateScrollBars();
        UpdateVisibility();
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

void SystemWindow::PaintClientArea(const QRegion& region) {
    // A view of the canvas's pixels, 0xFFBBGGRR: the RGBX byte order, no copy.
    const QImage image(reinterpret_cast<const uchar*>(canvas_.Bits()),
                       static_cast<int>(canvas_.Stride()), std::max(canvas_.Height(), 1),
                       static_cast<qsizetype>(canvas_.Stride() * 4), QImage::Format_RGBX8888);
    QPainter painter(viewport());
    for (const QRect& rect : region) {
        painter.drawImage(rect, image, rect); // one surface pixel per pixel, never smoothed
    }
}

void SystemWindow::scrollContentsBy(int /*dx*/, int /*dy*/) {
    events_.Scrolled({horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

void SystemWindow::closeEvent(QCloseEvent* event) {
    event->ignore(); // the window stays up until the loop takes the quit message
    events_.CloseRequested();
}

void SystemWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        UpdateVisibility();
    }
    QAbstractScrollArea::changeEvent(event);
}

void SystemWindow::UpdateScrollBars() {
    // From the size with no bars at all, or bars shown once stay after the window grows back.
    const QSize room = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool needH = content_.width() > room.width();
    bool needV = content_.height() > room.height();
    needH = needH || (needV && content_.width() > room.width() - barWidth);
    needV = needV || (needH && content_.height() > room.height() - barHeight);
    const QSize view(room.width() - (needV ? barWidth : 0), room.height() - (needH ? barHeight : 0));
    horizontalScrollBar()->setRange(0, std::max(0, content_.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, content_.height() - view.height()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);
}

} // namespace platform::backend
