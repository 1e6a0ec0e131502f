// SPDX-License-Identifier: MIT
#include "make-page/Base64.h"
#include "make-page/Template.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks three steps of making a page: encoding bytes as Base64, filling named placeholders, and
// testing whether text can stand inside an element. Encoded views the characters of a string as
// bytes, so the Base64 cases can be written as plain text.
std::string Encoded(const std::string& text) {
    return makepage::Base64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(Base64, EncodesEveryLengthOfTheLastGroup) {
    EXPECT_EQ(Encoded(""), "");
    EXPECT_EQ(Encoded("f"), "Zg==");
    EXPECT_EQ(Encoded("fo"), "Zm8=");
    EXPECT_EQ(Encoded("foo"), "Zm9v");
    EXPECT_EQ(Encoded("foobar"), "Zm9vYmFy");
    // These 24 bits split into 62, 63, 62, 63, which reaches the last two symbols of the alphabet,
    // + and /.
    const std::vector<std::uint8_t> high{0xFB, 0xFF, 0xBF};
    EXPECT_EQ(makepage::Base64(high), "+/+/");
}

TEST(FillTemplate, ReplacesEveryPlaceholderOnceAndLeavesOtherAtSignsAlone) {
    // The @B_2@ that comes in with A's value stays as it is, because inserted text is not searched
    // again.
    const std::string page = makepage::FillTemplate("<a>@A@</a>@media x @ y@@ @B_2@@A@",
                                                    {{"A", "1@B_2@"}, {"B_2", "two"}});
    EXPECT_EQ(page, "<a>1@B_2@</a>@media x @ y@@ two1@B_2@");
}

TEST(FillTemplate, RefusesAPlaceholderWithoutValueAndAValueWithoutPlaceholder) {
    // An empty value still counts as given, so it is B that is refused here and C, which has no
    // placeholder, below.
    EXPECT_THROW(makepage::FillTemplate("@A@ @B@", {{"A", ""}}), makepage::TemplateError);
    EXPECT_THROW(makepage::FillTemplate("@A@", {{"A", ""}, {"C", ""}}), makepage::TemplateError);
}

TEST(CheckInlineable, RefusesTextThatWouldEndItsElement) {
    // The backslash keeps the script from being closed while the string means the same to
    // JavaScript. HTML ignores the case of tag names, hence the refusal of </SCRIPT> below.
    EXPECT_NO_THROW(makepage::CheckInlineable("js", "if (a < b) { s = '<\\/script>'; }"));
    EXPECT_THROW(makepage::CheckInlineable("js", "x = '</SCRIPT>'"), makepage::TemplateError);
    EXPECT_THROW(makepage::CheckInlineable("css", "p{}</style>"), makepage::TemplateError);
    EXPECT_THROW(makepage::CheckInlineable("js", "a <!-- b"), makepage::TemplateError);
}

} // namespace
