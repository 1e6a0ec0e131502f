// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Backend.h"

#include <QAbstractScrollArea>
#include <QRegion>

#include <memory>

namespace platform::backend {

class Presenter;

// The system window of a form: a scroll area whose viewport is the client area and shows the
// canvas. It turns the window system's events into the form's: activation, closing, lost
// pixels, new sizes, scrolling, what part of it the screen shows.
class SystemWindow final : public QAbstractScrollArea {
public:
    SystemWindow(WindowEvents& events, const TControlCanvas& canvas);
    ~SystemWindow() override;
    SystemWindow(const SystemWindow&) = delete;
    SystemWindow& operator=(const SystemWindow&) = delete;

    // Content size reached by the controls; scroll bars appear when the client area is smaller.
    void SetContentSize(QSize size);
    // Tells the form which of its client pixels the screen can show.
    void UpdateVisibility();
    void Present(const TControlCanvas::Changes& changes);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateScrollBars();
    void PaintClientArea(const QRegion& region);

    WindowEvents& events_;
    const TControlCanvas& canvas_;
    QSize content_;
    std::unique_ptr<Presenter> presenter_;
    qreal presenterScale_ = 0; // the scale presenter_ was made for
};

} // namespace platform::backend
