// SPDX-License-Identifier: MIT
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

// Draws the written pixels straight into the X window, one request per colour: as points at
// one screen pixel per surface pixel, as filled squares at a whole scale. The server fills each
// rectangle through pixman on its own, at several times the cost of a point. The canvas already
// holds the same pixels, so later repaints agree with them.
class XcbPresenter final : public Presenter {
public:
    XcbPresenter(xcb_connection_t* connection, QWidget& topLevel, QWidget& clientArea, int scale)
        : connection_(connection), window_(static_cast<xcb_window_t>(topLevel.winId())),
          topLevel_(topLevel), clientArea_(clientArea), scale_(scale) {}
    ~XcbPresenter() override {
        for (const auto& [pixel, gc] : gcs_) {
            xcb_free_gc(connection_, gc);
        }
        xcb_flush(connection_);
    }
    XcbPresenter(const XcbPresenter&) = delete;
    XcbPresenter& operator=(const XcbPresenter&) = delete;

    void Present(std::span<const TControlCanvas::Written> writes) override {
        const QPoint origin = clientArea_.mapTo(&topLevel_, QPoint(0, 0)) * scale_;
        for (const auto& group : writes) {
            const xcb_gcontext_t gc = ContextFor(ScreenPixel(group.colour));
            if (scale_ == 1) {
                SendPoints(gc, group.points, origin);
            } else {
                SendSquares(gc, group.points, origin);
            }
        }
        xcb_flush(connection_);
    }

private:
    // One graphics context per colour in use, so that a tick changes none: a changed context is
    // validated again by the server at its next drawing.
    xcb_gcontext_t ContextFor(std::uint32_t pixel) {
        constexpr std::size_t MostContexts = 8;
        auto found = std::find_if(gcs_.begin(), gcs_.end(),
                                  [pixel](const auto& entry) { return entry.first == pixel; });
        if (found != gcs_.end()) {
            return found->second;
        }
        if (gcs_.size() == MostContexts) {
            auto& reused = gcs_[next_++ % MostContexts];
            xcb_change_gc(connection_, reused.second, XCB_GC_FOREGROUND, &pixel);
            reused.first = pixel;
            return reused.second;
        }
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        const std::uint32_t values[] = {pixel, 0}; // foreground, no graphics exposures
        xcb_create_gc(connection_, gc, window_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                      values);
        gcs_.emplace_back(pixel, gc);
        return gc;
    }

    void SendPoints(xcb_gcontext_t gc, std::span<const Point> points, QPoint origin) {
        // Sized once and filled by index: no capacity check per point on every tick.
        points_.resize(points.size());
        const int left = origin.x();
        const int top = origin.y();
        for (std::size_t i = 0; i < points.size(); ++i) {
            points_[i] = {static_cast<std::int16_t>(left + points[i].x),
                          static_cast<std::int16_t>(top + points[i].y)};
        }
        xcb_poly_point(connection_, XCB_COORD_MODE_ORIGIN, window_, gc,
                       static_cast<std::uint32_t>(points_.size()), points_.data());
    }
    void SendSquares(xcb_gcontext_t gc, std::span<const Point> points, QPoint origin) {
        rects_.clear();
        const auto side = static_cast<std::uint16_t>(scale_);
        for (const Point& p : points) {
            rects_.push_back({static_cast<std::int16_t>(origin.x() + p.x * scale_),
                              static_cast<std::int16_t>(origin.y() + p.y * scale_), side, side});
        }
        xcb_poly_fill_rectangle(connection_, window_, gc, static_cast<std::uint32_t>(rects_.size()),
                                rects_.data());
    }

    // 0x00BBGGRR to the 0xAARRGGBB of a true-colour visual.
    static std::uint32_t ScreenPixel(std::uint32_t colour) {
        return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    QWidget& topLevel_;
    QWidget& clientArea_;
    int scale_;
    std::vector<std::pair<std::uint32_t, xcb_gcontext_t>> gcs_; // screen pixel, its context
    std::size_t next_ = 0; // the context to change once every one is taken
    std::vector<xcb_point_t> points_;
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
            return std::make_unique<XcbPresenter>(connection, topLevel, clientArea,
                                                  static_cast<int>(ratio));
        }
    }
    return std::make_unique<RepaintPresenter>(clientArea);
}

} // namespace platform::backend
