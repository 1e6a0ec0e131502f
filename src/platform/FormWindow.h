#pragma once

#include <QAbstractScrollArea>
#include <QRegion>

#include <memory>

namespace platform {

class TForm;
class Presenter;

// The system window of a form: a scroll area whose viewport is the client area. It turns
// the window system's events into the form's: paints, activation, closing, scrolling.
class FormWindow final : public QAbstractScrollArea {
public:
    explicit FormWindow(TForm& form);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // Content size reached by the controls; scroll bars appear when the client area is smaller.
    void SetContentSize(QSize size);
    [[nodiscard]] QPoint ScrollOffset() const;
    // Tells the canvas which of its pixels the screen can show.
    void UpdateVisibility();
    // Sends the canvas's pending writes to the screen.
    void PresentWrites();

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

    TForm& form_;
    QSize content_;
    std::unique_ptr<Presenter> presenter_;
};

} // namespace platform
