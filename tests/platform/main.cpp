// SPDX-License-Identifier: MIT
// Platform tests run real widgets on Qt's offscreen platform, with no display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifdef TAVRO_TEST_SCREENS
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRO_TEST_SCREENS); // several displays
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#ifdef TAVRO_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", TAVRO_TEST_SCALE_FACTOR); // a high-density display
#endif
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
