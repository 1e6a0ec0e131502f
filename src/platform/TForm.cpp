#include "TForm.h"

#include "ClassRegistry.h"
#include "FormWindow.h"
#include "TApplication.h"
#include "TImage.h"
#include "X11Window.h"
#include "graphics/WindowPaint.h"

#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace platform {

TForm::TForm(std::string name)
    : TComponent(std::move(name)), window_(std::make_unique<FormWindow>(*this)) {
    SetBounds(320 + FrameWidth, 240 + FrameHeight);
    ApplyWindowFlags();
}

TForm::~TForm() {
    window_.reset(); // the system window goes first, then the components
    DestroyComponents();
}

void TForm::DestroyComponents() {
    // Controls last created first, then the other components in the order they came.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        if (*it && (*it)->IsControl()) {
            it->reset();
        }
    }
    for (auto& component : components_) {
        component.reset();
    }
    components_.clear();
}

void TForm::Create() {
    const FormDescription& description = Description();
    const HandlerResolver resolve = [this](const std::string& name) { return MethodAddress(name); };
    for (const Property& property : description.properties) {
        ReadProperty(property, resolve);
    }
    for (const ComponentDescription& part : description.components) {
        components_.push_back(CreateComponent(part.className, part.name));
        TComponent& component = *components_.back();
        BindField(component);
        for (const Property& property : part.properties) {
            component.ReadProperty(property, resolve);
        }
    }
    window_->SetContentSize(ContentSize());
    for (auto& component : components_) {
        component->Loaded();
    }
    if (OnCreate) {
        Application->CallHandler([this] { OnCreate(this); });
    }
}

void TForm::ReadProperty(const Property& property, const HandlerResolver& resolve) {
    const std::string& name = property.name;
    if (name == "Left") {
        SetLeft(IntegerValue(property));
    } else if (name == "Top") {
        SetTop(IntegerValue(property));
    } else if (name == "Width") {
        SetBounds(IntegerValue(property), Height());
    } else if (name == "Height") {
        SetBounds(Width(), IntegerValue(property));
    } else if (name == "Caption") {
        caption_ = TextValue(property);
        window_->setWindowTitle(QString::fromStdString(caption_));
    } else if (name == "Color") {
        Color = static_cast<TColor>(IntegerValue(property));
    } else if (name == "OnCreate") {
        OnCreate = EventValue(property, resolve);
    } else if (name == "OnActivate") {
        OnActivate = EventValue(property, resolve);
    } else if (name.starts_with("Font.") || name == "PixelsPerInch" || name == "TextHeight") {
        // Only the scaling to other display metrics would use these; the layout is not scaled.
    } else {
        TComponent::ReadProperty(property, resolve);
    }
}

std::int32_t TForm::Left() const { return window_->pos().x(); }
std::int32_t TForm::Top() const { return window_->pos().y(); }
std::int32_t TForm::Width() const { return window_->width() + FrameWidth; }
std::int32_t TForm::Height() const { return window_->height() + FrameHeight; }

void TForm::SetLeft(std::int32_t left) { window_->move(left, Top()); }
void TForm::SetTop(std::int32_t top) { window_->move(Left(), top); }

void TForm::SetBounds(std::int32_t width, std::int32_t height) {
    window_->resize(std::max(width - FrameWidth, 1), std::max(height - FrameHeight, 1));
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    const bool shown = window_->isVisible();
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (borderIcons_.biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint;
    }
    if (borderIcons_.biMinimize) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (borderIcons_.biMaximize) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    window_->setWindowFlags(flags);
    if (shown) {
        window_->show(); // new flags hide a shown window
    }
}

void TForm::CreateHandle() {
    window_->winId();
    if (QWindow* handle = window_->windowHandle()) {
        handle->installEventFilter(window_.get());
    }
}

void TForm::Show() {
    window_->show();
    SetIconName(*window_, Application->Title()); // after Qt has set its own at the mapping
    // A newly shown window takes the focus, even where no window manager hands it out.
    window_->activateWindow();
    window_->UpdateVisibility();
}

void TForm::Hide() { window_->hide(); }

void TForm::Activated() {
    // The focus record names this window from its first activation on: only that one counts.
    if (activatedOnce_) {
        return;
    }
    activatedOnce_ = true;
    PaintPendingRegions(); // the snow is seeded on ground and picture, never on stale screen
    if (OnActivate) {
        Application->CallHandler([this] { OnActivate(this); });
    }
}

void TForm::CloseRequested() {
    if (Application->MainForm() == this) {
        Application->Terminate();
    }
}

void TForm::Invalidate(const QRegion& region) {
    pending_ |= region & QRect(0, 0, canvas_.Width(), canvas_.Height());
}

void TForm::PaintPendingRegions() {
    if (pending_.isEmpty()) {
        return;
    }
    QImage& image = canvas_.Image();
    const PixelBuffer target{reinterpret_cast<std::uint32_t*>(image.bits()), canvas_.Width(),
                             canvas_.Height(), image.bytesPerLine() / 4, TControlCanvas::Opaque};
    const QPoint scroll = window_->ScrollOffset();
    const TImage* picture = Picture();
    const ImageControl control{picture ? picture->Bounds() : Rect{0, 0, 0, 0},
                               picture ? picture->Picture.Bitmap() : nullptr};
    for (const QRect& r : pending_) {
        PaintWindowRegion(target, Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                          Point{scroll.x(), scroll.y()}, control);
    }
    pending_ = QRegion();
}

void TForm::ClientResized(QSize size) {
    canvas_.Resize(size.width(), size.height());
    pending_ = QRegion(0, 0, size.width(), size.height()); // a new size repaints everything
}

void TForm::Scrolled(int dx, int dy) {
    // The pixels move with the content; only the strips uncovered are painted afresh.
    QImage& image = canvas_.Image();
    const QImage before = image.copy();
    image.fill(Qt::black);
    const QRect all(0, 0, canvas_.Width(), canvas_.Height());
    const QRect kept = all.translated(dx, dy).intersected(all);
    for (int y = kept.top(); y <= kept.bottom(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(before.constScanLine(y - dy));
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::copy(from + kept.left() - dx, from + kept.right() + 1 - dx, to + kept.left());
    }
    canvas_.ForgetWrites();
    pending_ = pending_.translated(dx, dy) | (QRegion(all) - QRegion(kept));
    pending_ &= all;
}

QSize TForm::ContentSize() const {
    QSize extent;
    for (const auto& component : components_) {
        if (const auto* control = dynamic_cast<const TControl*>(component.get());
            control != nullptr && control->Visible) {
            extent = extent.expandedTo(QSize(control->Left + control->Width,
                                             control->Top + control->Height));
        }
    }
    return extent;
}

const TImage* TForm::Picture() const {
    for (const auto& component : components_) {
        if (const auto* image = dynamic_cast<const TImage*>(component.get())) {
            return image;
        }
    }
    return nullptr;
}

} // namespace platform
