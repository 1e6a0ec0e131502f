// SPDX-License-Identifier: MIT
// Where a message goes in the sky, and what it leaves of the picture.
#include "message/SkyLayout.h"

#include "assets/Assets.h"
#include "message/Message.h"
#include "message/PictureMessage.h"
#include "platform/Exceptions.h"
#include "platform/graphics/TPicture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using message::Message;
using message::ReadMessage;
using message::Sky;

namespace {

// Lays out sample messages and checks their scale, origins and pixels, then checks the picture
// that DrawIntoPicture returns. BuiltInPicture decodes the greeting picture once and keeps it for
// the whole run, so the reference it returns stays valid and serves as the unchanged original.
// WithMessage decodes a second picture with the message drawn in, ready for a pixel by pixel
// comparison. The same extreme texts go through both the layout check and the picture check.
const platform::TBitmap& BuiltInPicture() {
    static const platform::TPicture picture = [] {
        platform::TPicture p;
        p.ReadData(assets::GreetingPictureData());
        return p;
    }();
    return *picture.Bitmap();
}

platform::TBitmap WithMessage(const Message& message) {
    platform::TPicture picture;
    picture.ReadData(message::DrawIntoPicture(assets::GreetingPictureData(), message));
    // The bitmap is returned by value, because the picture that owns it ends with this function.
    return *picture.Bitmap();
}

// Messages that reach every side of what the sky allows: the widest lines at both scales,
// accents above capitals, descenders, and glyphs that fill their cell.
std::vector<std::string> Extremes() {
    // 30 and 31 characters lie on either side of the change of scale: at twice the size they need
    // the room of 60 and 61 is the most that fits, while 31 would need 62. The line with two
    // accented capitals is also 61 characters long, 2 + 59.
    return {
        "\xc3\x89", // "É", alone: the largest scale
        std::string(30, 'W'),
        std::string(31, 'W'),
        std::string(61, 'W'),
        std::string(61, 'g') + "\n" + std::string(61, 'g'),
        "\xc3\x89\xc3\x89\xc3\x89 / gjpqy",
        "\xc5\xb8\xc3\x85" + std::string(59, '#') + "\n" + std::string(61, '_'),
        std::string(30, '@'),
        std::string(61, '|') + "\n" + std::string(61, '|'),
    };
}

} // namespace

TEST(SkyLayout, OneLineAtTwiceTheFontTwoLinesAtItsSize) {
    const auto one = message::LayOut(ReadMessage("Bonne ann\xc3\xa9"
                                                 "e 2027 !"));
    EXPECT_EQ(one.scale, 2);
    const auto thirtyOne = message::LayOut(ReadMessage(std::string(31, 'a')));
    EXPECT_EQ(thirtyOne.scale, 1);
    const auto two = message::LayOut(ReadMessage("A / B"));
    EXPECT_EQ(two.scale, 1);
    // Stops the test here if the count is wrong, as the next check reads both origins.
    ASSERT_EQ(two.lineOrigins.size(), 2u);
    EXPECT_EQ(two.lineOrigins[1].y - two.lineOrigins[0].y,
              assets::MessageFont().height + message::LineGap);
    // Scale 0 is the layout's answer when there is nothing to draw.
    EXPECT_EQ(message::LayOut(Message{}).scale, 0);
    // Made by hand past what ReadMessage lets through: nothing to draw, nowhere.
    for (const Message& unfit :
         {Message{{std::u32string(62, U'W')}}, Message{{U"a", U"b", U"c"}}}) {
        EXPECT_EQ(message::LayOut(unfit).scale, 0);
        int drawn = 0;
        message::ForEachMessagePixel(unfit, [&](int, int) { ++drawn; });
        EXPECT_EQ(drawn, 0);
    }
}

TEST(SkyLayout, CentresEachLineOnThePicturesMiddleColumn) {
    const Message message = ReadMessage("Bonne ann\xc3\xa9"
                                        "e / \xc3\xa0 tous");
    const auto layout = message::LayOut(message);
    const int width = assets::MessageFont().width * layout.scale;
    for (std::size_t i = 0; i < message.lines.size(); ++i) {
        const int left = layout.lineOrigins[i].x;
        const int right = left + static_cast<int>(message.lines[i].size()) * width;
        EXPECT_LE(std::abs((left + right) - BuiltInPicture().width), 1) << i;
    }
    const int top = layout.lineOrigins[0].y;
    const int bottom = layout.lineOrigins[1].y + assets::MessageFont().height * layout.scale;
    // The space above the first line and below the second may likewise differ by one row.
    EXPECT_LE(std::abs((top - Sky.top) - (Sky.bottom - bottom)), 1);
}

// The sky's rectangle as measured: black throughout, and with the picture's shapes just
// outside it (the holly sprigs left and right, the antlers below).
TEST(SkyLayout, TheSkyIsBlackAndBorderedByTheScene) {
    const auto& picture = BuiltInPicture();
    for (int y = Sky.top; y < Sky.bottom; ++y) {
        for (int x = Sky.left; x < Sky.right; ++x) {
            ASSERT_EQ(picture.Pixel(x, y), 0u) << x << "," << y;
        }
    }
    // Scans one column downwards, from the first row up to but not including the last, and stops
    // at the first pixel that is not 0.
    const auto blackRows = [&](int x, int from, int to) {
        for (int y = from; y < to; ++y) {
            if (picture.Pixel(x, y) != 0) {
                return false;
            }
        }
        return true;
    };
    // Both sprig checks start at row 0, not at the sky's top, so a shape beside or above the
    // rectangle counts.
    EXPECT_FALSE(blackRows(Sky.left - 5, 0, Sky.bottom));  // the top-left sprig
    EXPECT_FALSE(blackRows(Sky.right + 6, 0, Sky.bottom)); // the top-right sprig
    // One column with a shape in the three rows just below the sky is enough.
    bool antlers = false;
    for (int x = Sky.left; x < Sky.right; ++x) {
        antlers = antlers || !blackRows(x, Sky.bottom, Sky.bottom + 3);
    }
    EXPECT_TRUE(antlers);
}

TEST(SkyLayout, MessagesStayInsideTheSky) {
    for (const auto& text : Extremes()) {
        const Message message = ReadMessage(text);
        int count = 0;
        message::ForEachMessagePixel(message, [&](int x, int y) {
            ++count;
            // A failed ASSERT leaves only this lambda, so the pixels that follow are still visited
            // and counted.
            ASSERT_TRUE(x >= Sky.left && x < Sky.right && y >= Sky.top && y < Sky.bottom)
                << text << " at " << x << "," << y;
        });
        // A message that drew nothing would pass the check above without testing anything.
        EXPECT_GT(count, 0) << text;
    }
}

// What the window shows: the message covers only black sky, in a colour of the picture's own
// palette, and nothing else of the picture changes.
TEST(PictureMessage, CoversOnlyBlackSkyInThePicturesGold) {
    const auto& before = BuiltInPicture();
    for (const auto& text : Extremes()) {
        const auto after = WithMessage(ReadMessage(text));
        // The sizes must match before the loop, which uses one index for both pixel arrays.
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        EXPECT_EQ(after.palette, before.palette);
        int covered = 0;
        for (std::size_t i = 0; i < before.pixels.size(); ++i) {
            // Only changed pixels are examined: each must have been 0 before and must now have the
            // message's colour.
            if (after.pixels[i] != before.pixels[i]) {
                ++covered;
                ASSERT_EQ(before.pixels[i], 0u) << text << " covers a shape at pixel " << i;
                ASSERT_EQ(after.pixels[i], message::MessageColour);
            }
        }
        EXPECT_GT(covered, 0) << text;
    }
}

TEST(PictureMessage, NoMessageLeavesThePictureAsItIs) {
    const auto data = assets::GreetingPictureData();
    const auto drawn = message::DrawIntoPicture(data, Message{});
    // Compares the picture's bytes as stored, which is stricter than comparing decoded pixels.
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), data.begin(), data.end()));
}

TEST(PictureMessage, RefusesAPictureWithoutTheMessagesColour) {
    std::vector<std::uint8_t> data(assets::GreetingPictureData().begin(),
                                   assets::GreetingPictureData().end());
    // The colour table starts at byte 66 and its 1024 bytes hold 256 entries of 4 bytes. Changing
    // the first byte of each matching entry from 48 to 49 removes the message's colour and leaves
    // the size and structure of the data alone.
    const std::size_t table = 12 + 54;
    for (std::size_t entry = table; entry < table + 1024; entry += 4) {
        if (data[entry] == 48 && data[entry + 1] == 192 && data[entry + 2] == 240) {
            data[entry] = 49;
        }
    }
    EXPECT_THROW((void)message::DrawIntoPicture(data, ReadMessage("A")), platform::EInvalidGraphic);
    // 100 bytes end inside the colour table, which would run to byte 1090, so this covers data
    // that is cut short and expects the same exception.
    data.resize(100);
    EXPECT_THROW((void)message::DrawIntoPicture(data, ReadMessage("A")), platform::EInvalidGraphic);
}
