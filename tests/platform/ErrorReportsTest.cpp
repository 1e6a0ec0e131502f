// SPDX-License-Identifier: MIT
#include "platform/ErrorReports.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

using platform::FailureReport;

// Checks the French texts shown for errors and the facts gathered for them. The handler text gains
// a full stop whatever it ends with, while the startup text adds one only to a message that is not
// empty and lacks it.
TEST(ErrorReports, HandlerBoxAlwaysAppendsAFullStop) {
    EXPECT_EQ(platform::HandlerErrorText("Pas assez de timers disponibles"),
              "Pas assez de timers disponibles.");
    EXPECT_EQ(platform::HandlerErrorText("Fin."), "Fin..");
    EXPECT_EQ(platform::HandlerErrorText(""), ".");
}

TEST(ErrorReports, StartupFailureText) {
    struct Case {
        const char* name;
        FailureReport report;
        std::string expected;
    };
    const std::string longName(70, 'n');
    // Cutting to 63 characters keeps 126 of the 140 bytes. A cut at 63 bytes would end in the
    // middle of the 32nd character.
    std::string accented; // 70 characters, two bytes each
    for (int i = 0; i < 70; ++i) {
        accented += "\u00e9";
    }
    // Addresses are written as eight upper-case hexadecimal digits, filled with zeros on the left,
    // so 0x10 becomes 00000010.
    const Case cases[] = {
        {"message gets its full stop",
         {"EMCIDeviceError", "tavro", 0x1A2B3C, "Le fichier est introuvable"},
         "Exception EMCIDeviceError dans le module tavro \u00e0 001A2B3C.\nLe fichier est "
         "introuvable."},
        {"message ending with a full stop keeps one",
         {"EOutOfResources", "tavro", 0xABCDEF12, "Fini."},
         "Exception EOutOfResources dans le module tavro \u00e0 ABCDEF12.\nFini."},
        {"empty message ends with the line feed",
         {"Exception", "tavro", 0, ""},
         "Exception Exception dans le module tavro \u00e0 00000000.\n"},
        {"long program name is cut to 63 characters",
         {"EInvalidGraphic", longName, 0x10, "Image bitmap incorrecte"},
         "Exception EInvalidGraphic dans le module " + longName.substr(0, 63) +
             " \u00e0 00000010.\nImage bitmap incorrecte."},
        {"cut by characters, not bytes",
         {"EInvalidGraphic", accented, 0x10, "x"},
         "Exception EInvalidGraphic dans le module " + accented.substr(0, 126) +
             " \u00e0 00000010.\nx."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::StartupFailureText(c.report), c.expected) << c.name;
    }
}

TEST(ErrorReports, DescribesOurKindsAndForeignErrors) {
    // The error is built but not thrown, so its address must be known without a throw.
    const auto ours = platform::DescribeFailure(platform::EMCIDeviceError("Aucun"));
    EXPECT_EQ(ours.typeName, "EMCIDeviceError");
    EXPECT_EQ(ours.message, "Aucun");
    // The exact address depends on the build, so only zero is ruled out.
    EXPECT_NE(ours.address, 0u) << "the raise site is inside the program";
    EXPECT_EQ(ours.moduleName, "platform_core_tests") << "the backend names the program file";
    // A standard exception keeps its namespace in the name, unlike the program's own kinds.
    EXPECT_EQ(platform::DescribeFailure(std::bad_alloc()).typeName, "std::bad_alloc");
}
