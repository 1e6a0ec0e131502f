#include "Presenter.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::backend {
namespace {

// Repaints the bounding box of the writes through the widget's own paint.
class RepaintPresenter final : public Presenter {
public:
    explicit RepaintPresenter(QWidget& clientArea) : clientArea_(clientArea) {}

    void Present(std::span<const TControlCanvas::Written> writes) override {
        QRect box;
        for (const auto& group : writes) {
            for (const Point& p : group.points) {
                box |= QRect(p.x, p.y, 1, 1);
            }
        }
        if (!box.isEmpty()) {
            clientArea_.update(box);
        }
    }

private:
    QWidget& clientArea_;
};

// Fills one rectangle per written pixel straight into the X window, one request per colour.
// The retained image already holds the same pixels, so later repaints agree with them.
class XcbPresenter final : public Presenter {
public:
    XcbPresenter(xcb_connection_t* connection, QWidget& topLevel, QWidget& clientArea)
        : connection_(connection), topLevel_(topLevel), clientArea_(clientArea) {}
    ~XcbPresenter() override {
        if (gc_ != 0) {
            xcb_free_gc(connection_, gc_);
            xcb_flush(connection_);
        }
    }
    XcbPresenter(const XcbPresenter&) = delete;
    XcbPresenter& operator=(const XcbPresenter&) = delete;

    void Present(std::span<const TControlCanvas::Written> writes) override {
        const auto window = static_cast<xcb_window_t>(topLevel_.winId());
        if (gc_ == 0) {
            gc_ = xcb_generate_id(connection_);
            const std::uint32_t noExposures = 0;
            xcb_create_gc(connection_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
        const qreal ratio = topLevel_.devicePixelRatioF();
        const QPoint origin = clientArea_.mapTo(&topLevel_, QPoint(0, 0));
        const auto side = static_cast<std::uint16_t>(std::max(1, qRound(ratio)));
        for (const auto& group : writes) {
            rects_.clear();
            for (const Point& p : group.points) {
                rects_.push_back({static_cast<std::int16_t>(qRound((origin.x() + p.x) * ratio)),
                                  static_cast<std::int16_t>(qRound((origin.y() + p.y) * ratio)),
                                  side, side});
            }
            const std::uint32_t pixel = ScreenPixel(group.colour);
            xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &pixel);
            xcb_poly_fill_rectangle(connection_, window, gc_,
                                    static_cast<std::uint32_t>(rects_.size()), rects_.data());
        }
        xcb_flush(connection_);
    }

private:
    // 0x00BBGGRR to the 0xAARRGGBB of a true-colour visual.
    static std::uint32_t ScreenPixel(std::uint32_t colour) {
        return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
    }

    xcb_connection_t* connection_;
    QWidget& topLevel_;
    QWidget& clientArea_;
    xcb_gcontext_t gc_ = 0;
    std::vector<xcb_rectangle_t> rects_;
};

} // namespace

std::unique_ptr<Presenter> MakePresenter(QWidget& topLevel, QWidget& clientArea) {
    // Whole-pixel blocks only: at a fractional scale Qt's own mapping decides the edges.
    const qreal ratio = topLevel.devicePixelRatioF();
    if (ratio != std::floor(ratio)) {
        return std::make_unique<RepaintPresenter>(clientArea);
    }
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection()) {
            return std::make_unique<XcbPresenter>(connection, topLevel, clientArea);
        }
    }
    return std::make_unique<RepaintPresenter>(clientArea);
}

} // namespace platform::backend
