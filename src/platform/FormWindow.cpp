/*
 * Ties a Qt scroll area to a form whose pixels live in the form's canvas. Pixels reach the screen
 * by two paths: a Qt paint copies the canvas image into the viewport, while PresentWrites hands
 * the canvas's recorded writes to a presenter. Moving, showing, hiding, resizing or minimising the
 * window refreshes the part of the canvas that counts as visible. The content size and the
 * viewport's room together set the scroll bar ranges, and scrolling goes back to the form.
 */
#include "FormWindow.h"

#include "Presenter.h"
#include "TForm.h"

#include <QCloseEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

namespace platform {

FormWindow::FormWindow(TForm& form) : form_(form) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas holds every pixel: Qt need not clear or keep its own copy of the client area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
}

FormWindow::~FormWindow() = default;

void FormWindow::SetContentSize(QSize size) {
    content_ = size;
    UpdateScrollBars();
}

QPoint FormWindow::ScrollOffset() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void FormWindow::UpdateVisibility() {
    // A hidden or minimised window shows nothing, so the canvas gets an empty rectangle.
    if (!isVisible() || isMinimized()) {
        form_.Canvas().SetVisibleRect({});
        return;
    }
    const QRect client(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    // Stays empty when there is no screen, which leaves no pixel visible.
    QRect desktop;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        desktop = screen->virtualGeometry();
    }
    // Clipped in global coordinates, then shifted back to client ones. A 400x300 client area at
    // (-100, 50) on a 1920x1080 desktop starting at (0, 0) yields a 300x300 rectangle at (100, 0).
    form_.Canvas().SetVisibleRect(client.intersected(desktop).translated(-client.topLeft()));
}

void FormWindow::PresentWrites() {
    const auto& writes = form_.Canvas().TakeWrites();
    if (writes.empty()) {
        return;
    }
    // Made on first use, and again after a WinIdChange has dropped the old one.
    if (!presenter_) {
        presenter_ = MakePresenter(*this, *viewport());
    }
    presenter_->Present(writes);
}

bool FormWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WinIdChange:
        presenter_.reset(); // bound to the old system window
        // Expose events go to the QWindow, not to this widget, so each new handle needs the filter
        // for eventFilter to see them.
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
        form_.Activated();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // The window system lost these pixels: they come back as ground and picture. Qt
        // itself would only copy its stale backing store there, so the region is read here.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QRegion exposed = static_cast<QExposeEvent*>(event)->region().translated(
            -viewport()->mapTo(this, QPoint(0, 0)));
        QT_WARNING_POP
        const QRegion client = exposed & viewport()->rect();
        if (!client.isEmpty()) {
            // Marks the area in the form before asking for a paint, because that paint starts with
            // PaintPendingRegions.
            form_.Invalidate(client);
            viewport()->update(client);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool FormWindow::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        PaintClientArea(static_cast<QPaintEvent*>(event)->region());
        return true;
    case QEvent::Resize:
        form_.ClientResized(viewport()->size());
        UpdateScrollBars();
        UpdateVisibility();
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

void FormWindow::PaintClientArea(const QRegion& region) {
    // Must run before the image is copied, or the areas still waiting would show their old pixels.
    form_.PaintPendingRegions();
    QPainter painter(viewport());
    const QImage& image = form_.Canvas().Image();
    for (const QRect& rect : region) {
        painter.drawImage(rect, image, rect); // one surface pixel per pixel, never smoothed
    }
}

void FormWindow::scrollContentsBy(int dx, int dy) {
    form_.Scrolled(dx, dy);
    // The base method is not called, so the whole viewport is redrawn from the canvas.
    viewport()->update();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore(); // the window stays up until the loop takes the quit message
    form_.CloseRequested();
}

void FormWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        UpdateVisibility();
    }
    QAbstractScrollArea::changeEvent(event);
}

void FormWindow::UpdateScrollBars() {
    // From the size with no bars at all, or bars shown once stay after the window grows back.
    const QSize room = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool needH = content_.width() > room.width();
    bool needV = content_.height() > room.height();
    // One bar takes room from the other direction and can make the second bar necessary. With
    // 15-pixel bars, room 300x200 and content 290x250, the vertical bar leaves 285 for a width of
    // 290, so both appear; the view is 285x185 and the ranges end at 5 and 65.
    needH = needH || (needV && content_.width() > room.width() - barWidth);
    needV = needV || (needH && content_.height() > room.height() - barHeight);
    const QSize view(room.width() - (needV ? barWidth : 0), room.height() - (needH ? barHeight : 0));
    // Content smaller than the view gives a range of 0 to 0, never a negative end.
    horizontalScrollBar()->setRange(0, std::max(0, content_.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, content_.height() - view.height()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);
}

} // namespace platform
