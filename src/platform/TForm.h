// SPDX-License-Identifier: MIT
#pragma once

#include "Backend.h"
#include "BorderIcons.h"
#include "Colors.h"
#include "Description.h"
#include "TComponent.h"
#include "TControlCanvas.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class TImage;

// A window built from its description. Left, Top, Width and Height are its outer frame;
// the client area is the outer size less a frame of the reference metrics. The form paints
// its canvas (ground and picture) whenever the screen loses pixels, and hands every change
// of its canvas to the system window once the event that made it has been handled.
class TForm : public TComponent, public backend::WindowEvents {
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
    [[nodiscard]] backend::SystemWindow& Window() { return *window_; }
    // Hands the canvas's changes to the screen; the application calls it after every handler.
    void PresentChanges();

    TColor Color = clBlack; // the ground
    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;

    // From the system window.
    void Activated() override;
    void CloseRequested() override;
    void ClientResized(Size size) override;
    void Exposed(Rect area) override;
    void Scrolled(Point offset) override;
    void VisibleAreaChanged(Rect visible) override;

protected:
    [[nodiscard]] virtual const FormDescription& Description() const = 0;
    // The form's published handlers and fields, found by name.
    [[nodiscard]] virtual TNotifyEvent MethodAddress(const std::string& name) = 0;
    virtual void BindField(TComponent& component) = 0;

private:
    void DestroyComponents();
    // Ground and picture, as the window shows them, over area of the client.
    void Paint(Rect area);
    [[nodiscard]] Size ContentSize() const;
    [[nodiscard]] const TImage* Picture() const;

    TControlCanvas canvas_; // before the window, which shows it
    backend::WindowHandle window_;
    std::vector<std::unique_ptr<TComponent>> components_;
    Point scroll_{0, 0}; // content point at the client's top-left
    TBorderIcons borderIcons_;
    bool activatedOnce_ = false;
};

} // namespace platform
