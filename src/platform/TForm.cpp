// SPDX-License-Identifier: MIT
#include "TForm.h"

#include "ClassRegistry.h"
#include "TApplication.h"
#include "TImage.h"
#include "graphics/WindowPaint.h"

#include <algorithm>

namespace platform {

TForm::TForm(std::string name)
    : TComponent(std::move(name)), window_(backend::CreateSystemWindow(*this, canvas_)) {
    canvas_.RecordWrites(backend::WrittenPixels());
    SetBounds(320 + FrameWidth, 240 + FrameHeight);
    backend::SetBorderIcons(*window_, borderIcons_);
}

TForm::~TForm() {
    window_.reset(); // the system window goes first, then the components
    DestroyComponents();
}

void TForm::DestroyComponents() {
    // Controls last created first, then the other components in the order they came.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        if (*it && (*it)->IsControl()) {
            // Resetting leaves a null slot, so the iterators stay valid and the second pass has
            // nothing left to do there. Timer, image, timer, image are destroyed fourth, second,
            // first, third.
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
        // The form owns the component before its properties are read, so one that raises leaves
        // nothing unowned.
        components_.push_back(CreateComponent(part.className, part.name));
        TComponent& component = *components_.back();
        BindField(component);
        for (const Property& property : part.properties) {
            component.ReadProperty(property, resolve);
        }
    }
    // The extent depends on the controls' bounds and visibility, so it waits until their
    // properties are read.
    backend::SetContentSize(*window_, ContentSize());
    Paint(canvas_.Bounds()); // in the colour and with the picture just read
    // A separate pass, so that a component told of loading finds the others already created and
    // read.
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
        // Height() adds the frame that SetBounds takes off, so the other side is passed through
        // unchanged.
        SetBounds(IntegerValue(property), Height());
    } else if (name == "Height") {
        SetBounds(Width(), IntegerValue(property));
    } else if (name == "Caption") {
        backend::SetCaption(*window_, TextValue(property));
    } else if (name == "Color") {
        Color = static_cast<TColor>(IntegerValue(property));
    } else if (name == "OnCreate") {
        OnCreate = EventValue(property, resolve);
    } else if (name == "OnActivate") {
        OnActivate = EventValue(property, resolve);
    } else {
        TComponent::ReadProperty(property, resolve);
    }
}

std::int32_t TForm::Left() const {
    return backend::GetPlace(*window_).topLeft.x;
}
std::int32_t TForm::Top() const {
    return backend::GetPlace(*window_).topLeft.y;
}
std::int32_t TForm::Width() const {
    return backend::GetPlace(*window_).size.width + FrameWidth;
}
std::int32_t TForm::Height() const {
    return backend::GetPlace(*window_).size.height + FrameHeight;
}

void TForm::SetLeft(std::int32_t left) {
    auto place = backend::GetPlace(*window_);
    place.topLeft.x = left;
    backend::SetPlace(*window_, place);
}

void TForm::SetTop(std::int32_t top) {
    auto place = backend::GetPlace(*window_);
    place.topLeft.y = top;
    backend::SetPlace(*window_, place);
}

// Takes the outer size and stores the client size: a width of 328 becomes 320, while 5 would give
// -3 and is raised to 1.
void TForm::SetBounds(std::int32_t width, std::int32_t height) {
    auto place = backend::GetPlace(*window_);
    place.size = {std::max(width - FrameWidth, 1), std::max(height - FrameHeight, 1)};
    backend::SetPlace(*window_, place);
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    backend::SetBorderIcons(*window_, borderIcons_);
}

void TForm::CreateHandle() {
    backend::RealizeWindow(*window_);
}

void TForm::Show() {
    backend::ShowWindow(*window_);
}

void TForm::Hide() {
    backend::HideWindow(*window_);
}

void TForm::PresentChanges() {
    const auto& changes = canvas_.TakeChanges();
    if (!changes.Empty()) {
        backend::Present(*window_, changes);
    }
}

void TForm::Activated() {
    // The focus record names this window from its first activation on: only that one counts.
    if (activatedOnce_) {
        return;
    }
    // Set before the handler runs, so an activation arriving meanwhile is ignored. It is set
    // without a handler too, so one assigned later is not raised.
    activatedOnce_ = true;
    if (OnActivate) {
        Application->CallHandler([this] { OnActivate(this); });
    }
}

void TForm::CloseRequested() {
    if (Application->MainForm() == this) {
        Application->Terminate();
    }
}

void TForm::ClientResized(Size size) {
    // Resized first, because Paint clips to the canvas's current size.
    canvas_.Resize(size, Color);
    Paint(canvas_.Bounds()); // a new size repaints everything
    PresentChanges();
}

void TForm::Exposed(Rect area) {
    Paint(area);
    PresentChanges();
}

void TForm::Scrolled(Point offset) {
    // The pixels move with the content; only the strips uncovered are painted afresh.
    const int dx = scroll_.x - offset.x;
    const int dy = scroll_.y - offset.y;
    // Stored before painting, since Paint places the picture by it. Going from (0, 0) to (0, 30)
    // makes dy -30, and the bottom 30 rows are painted; a jump longer than the canvas is clipped
    // to all of it.
    scroll_ = offset;
    canvas_.Scroll(dx, dy);
    const int width = canvas_.Width();
    const int height = canvas_.Height();
    if (dx > 0) {
        Paint({0, 0, dx, height});
    } else if (dx < 0) {
        Paint({width + dx, 0, width, height});
    }
    if (dy > 0) {
        Paint({0, 0, width, dy});
    } else if (dy < 0) {
        Paint({0, height + dy, width, height});
    }
    PresentChanges();
}

void TForm::VisibleAreaChanged(Rect visible) {
    canvas_.SetVisibleRect(visible);
}

void TForm::Paint(Rect area) {
    const Rect clipped{std::max(area.left, 0), std::max(area.top, 0),
                       std::min(area.right, canvas_.Width()),
                       std::min(area.bottom, canvas_.Height())};
    if (clipped.Empty()) {
        return;
    }
    const TImage* picture = Picture();
    const ImageControl control{picture ? picture->Bounds() : Rect{0, 0, 0, 0},
                               picture ? picture->Picture.Bitmap() : nullptr};
    PaintWindowRegion(canvas_.Buffer(), clipped, scroll_, control, Color);
    canvas_.Repainted(clipped);
}

// Measures from the content origin to the furthest right and bottom edges: controls spanning 10 to
// 310 and 200 to 350 give a width of 350. Hidden controls and components that are not controls add
// nothing, and with no visible control the result is zero by zero.
Size TForm::ContentSize() const {
    Size extent{0, 0};
    for (const auto& component : components_) {
        if (const auto* control = dynamic_cast<const TControl*>(component.get());
            control != nullptr && control->Visible) {
            extent.width = std::max(extent.width, control->Left + control->Width);
            extent.height = std::max(extent.height, control->Top + control->Height);
        }
    }
    return extent;
}

// The first image in creation order is the one Paint draws.
const TImage* TForm::Picture() const {
    for (const auto& component : components_) {
        if (const auto* image = dynamic_cast<const TImage*>(component.get())) {
            return image;
        }
    }
    return nullptr;
}

} // namespace platform
