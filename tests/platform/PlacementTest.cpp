// SPDX-License-Identifier: MIT
// The window's place on a desktop of two displays, counted from the primary display's corner
// wherever that display stands. Each layout runs in a process of its own (screens/*.json).
#include "PlatformFixture.h"
#include "QtLoop.h"
#include "platform/TScreen.h"
#include "platform/qt/SystemWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>
#include <string_view>

using namespace platform;

namespace {

struct Layout {
    std::string_view name;
    QRect primary;    // in the desktop's coordinates
    QPoint centred;   // Left, Top of a 593 x 468 window centred as the creation handler does
    QPoint onDesktop; // where its outer frame then stands in the desktop
    qreal scale;
};

constexpr Layout Layouts[] = {
    {"origin", {0, 0, 1024, 768}, {216, 150}, {216, 150}, 1},
    {"right", {800, 0, 1920, 1080}, {664, 306}, {1464, 306}, 1},
    {"below", {0, 768, 1280, 1024}, {344, 278}, {344, 1046}, 1},
    {"scaled", {1024, 0, 1280, 720}, {344, 126}, {1368, 126}, 2},
};

const Layout& ThisLayout() {
    for (const Layout& layout : Layouts) {
        if (layout.name == TAVRO_TEST_LAYOUT) {
            return layout;
        }
    }
    throw std::logic_error("no such layout");
}

} // namespace

TEST_F(PlatformTest, TheWindowIsCentredOnThePrimaryDisplayWhereverItStands) {
    const Layout& layout = ThisLayout();
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(primary->geometry(), layout.primary) << "the layout file as read";
    EXPECT_EQ(Screen->Width(), layout.primary.width());
    EXPECT_EQ(Screen->Height(), layout.primary.height());

    TestForm::description = {"TestForm", {{"Width", 593}, {"Height", 468}}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->SetLeft(Screen->Width() / 2 - form->Width() / 2);
    form->SetTop(Screen->Height() / 2 - form->Height() / 2);
    EXPECT_EQ(QPoint(form->Left(), form->Top()), layout.centred);

    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Window().isVisible(); }));
    EXPECT_EQ(form->Window().frameGeometry().topLeft(), layout.onDesktop);
    EXPECT_EQ(QPoint(form->Left(), form->Top()), layout.centred) << "read back once shown";
    EXPECT_EQ(QGuiApplication::screenAt(form->Window().geometry().center()), primary);
    EXPECT_EQ(form->Window().devicePixelRatioF(), layout.scale);
}

TEST_F(PlatformTest, APlaceOffThePrimaryDisplayStaysWhereItWasPut) {
    // Unclamped: a negative place stands left of and above the primary display's corner, on
    // whatever display is there or on none.
    const Layout& layout = ThisLayout();
    TestForm::description = {"TestForm", {{"Width", 593}, {"Height", 468}}, {}};
    TestForm* form = nullptr;
    App().CreateForm(form);
    form->SetLeft(-136);
    form->SetTop(-114);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Window().isVisible(); }));
    EXPECT_EQ(form->Window().frameGeometry().topLeft(),
              layout.primary.topLeft() + QPoint(-136, -114));
    EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(-136, -114));
}
