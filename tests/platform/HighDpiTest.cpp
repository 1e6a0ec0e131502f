// SPDX-License-Identifier: MIT
// Run with QT_SCALE_FACTOR=2: one surface pixel must reach the screen as a sharp 2x2 block.
#include "PlatformFixture.h"
#include "QtLoop.h"
#include "platform/qt/SystemWindow.h"

#include <QImage>
#include <QPixmap>

using namespace platform;

TEST_F(PlatformTest, EverySurfacePixelIsACrispBlockOnAScaledDisplay) {
    TestForm::description = {"TestForm", {}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Canvas().Width() > 0; }));
    // A checkerboard of single pixels: any smoothing would blur it into grey.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            form->Canvas().SetPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFF : 0x0000FF);
        }
    }
    const QImage shot = form->Window().viewport()->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRgb want = (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(255, 0, 0);
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    ASSERT_EQ(shot.pixel(2 * x + dx, 2 * y + dy), want)
                        << "surface pixel " << x << "," << y;
                }
            }
        }
    }
}
