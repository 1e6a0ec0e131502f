#pragma once

#include "Colors.h"
#include "Description.h"
#include "TComponent.h"
#include "TControlCanvas.h"

#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class FormWindow;
class TImage;

struct TBorderIcons {
    bool biSystemMenu = true;
    bool biMinimize = true;
    bool biMaximize = true;
};

// A window built from its description. Left, Top, Width and Height are its outer frame;
// the client area is the outer size less a frame of the reference metrics.
class TForm : public TComponent {
public:
    // The reference frame: a sizing border of 4 on each side and a caption bar of 19.
    static constexpr int FrameWidth = 8;
    static constexpr int FrameHeight = 27;

    explicit TForm(std::string name);
    ~TForm() override;

    // Reads the description (settings, then components in order), tells every component that
    // loading is complete, then raises OnCreate, whose errors are reported and skipped.
    void Create();
    // Makes the system window, still hidden.
    void CreateHandle();
    void Show();
    void Hide();

    void ReadProperty(const Property& property, const HandlerResolver& resolve) override;

    [[nodiscard]] std::int32_t Left() const;
    [[nodiscard]] std::int32_t Top() const;
    [[nodiscard]] std::int32_t Width() const;
    [[nodiscard]] std::int32_t Height() const;
    void SetLeft(std::int32_t left);
    void SetTop(std::int32_t top);
    void SetBounds(std::int32_t width, std::int32_t height);
    [[nodiscard]] TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);

    [[nodiscard]] TControlCanvas& Canvas() { return canvas_; }
    [[nodiscard]] FormWindow& Window() { return *window_; }

    TColor Color = clBlack;
    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;

    // From the system window.
    void Activated();
    void CloseRequested();
    void Invalidate(const QRegion& region);
    void PaintPendingRegions();
    void ClientResized(QSize size);
    void Scrolled(int dx, int dy);

protected:
    [[nodiscard]] virtual const FormDescription& Description() const = 0;
    // The form's published handlers and fields, found by name.
    [[nodiscard]] virtual TNotifyEvent MethodAddress(const std::string& name) = 0;
    virtual void BindField(TComponent& component) = 0;

private:
    void ApplyWindowFlags();
    void DestroyComponents();
    [[nodiscard]] QSize ContentSize() const;
    [[nodiscard]] const TImage* Picture() const;

    TControlCanvas canvas_; // before the window, which binds to it as it is built
    std::unique_ptr<FormWindow> window_;
    std::vector<std::unique_ptr<TComponent>> components_;
    QRegion pending_; // client-area parts to repaint as ground and picture
    TBorderIcons borderIcons_;
    std::string caption_;
    bool activatedOnce_ = false;
};

} // namespace platform
