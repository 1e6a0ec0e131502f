// SPDX-License-Identifier: MIT
#include "BmpFixture.h"
#include "platform/Exceptions.h"
#include "platform/graphics/TPicture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using picturetest::BmpFields;
using picturetest::MakeBmp;
using picturetest::StoredPicture;
using platform::TBitmap;
using platform::TPicture;

namespace {

// Builds small BMP files in memory, wraps them in the stored picture form and checks what TPicture
// makes of them. Good files must give exact pixels and palette, with the top row first. Bad ones
// must raise one particular error and leave the picture as it was, whether empty or already
// loaded. Most cases change a single field of a default 2 by 2 picture, so a failure points at
// that field.
constexpr std::uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

// Returns a copy because the picture that owns the bitmap ends with this function. A decoding
// error passes through to the calling test.
TBitmap Load(const std::vector<std::uint8_t>& stored) {
    TPicture picture;
    picture.ReadData(stored);
    return *picture.Bitmap();
}

TBitmap LoadBmp(const BmpFields& fields) {
    return Load(StoredPicture(MakeBmp(fields)));
}

// Entry i repeats one byte in all three channels, so 7 gives 0x777777 and 15 gives 0xFFFFFF. A
// 12-byte header has no field for the number of colours, hence the full table of 16.
std::vector<std::uint32_t> Greys16() {
    std::vector<std::uint32_t> greys;
    for (std::uint32_t i = 0; i < 16; ++i) {
        greys.push_back(i * 0x111111);
    }
    return greys;
}

// A 1-bit picture of the given size with all its rows present, all of colour 0.
std::vector<std::uint8_t> Oversized(std::int32_t width, std::int32_t height) {
    // Starts from a valid one-pixel file and patches the size afterwards, at the places of width
    // and height in a 40-byte header. The height may be negative, but not the lowest 32-bit value,
    // which std::abs cannot negate.
    auto bmp = MakeBmp({.width = 1, .height = 1, .bitsPerPixel = 1, .pixels = {0}});
    picturetest::PutU32(bmp, 18, static_cast<std::uint32_t>(width));
    picturetest::PutU32(bmp, 22, static_cast<std::uint32_t>(height));
    // Rows are padded to whole groups of 32 bits: 16385 columns need 513 groups, or 2052 bytes,
    // while a single column still takes 4.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    // Takes off the one 4-byte row already there and adds room for all rows; the new bytes are
    // zero, which is colour index 0. With width 1 and height -16385 that is 65540 bytes of rows.
    bmp.resize(bmp.size() - 4 + rowBytes * static_cast<std::size_t>(std::abs(height)));
    return StoredPicture(bmp);
}

} // namespace

TEST(PictureLoader, DecodesEveryDepthAndHeaderToItsColoursTopRowFirst) {
    struct Case {
        std::string name;
        BmpFields fields;
        std::vector<std::uint32_t> colours;
    };
    // Seven entries, fewer than the 16 that 4 bits can address, so a decoder that reads a full
    // table would take pixel rows for colours.
    const std::vector<std::uint32_t> palette4{0, Red, Green, Blue, White, 0x123456, 0x010101};
    const std::vector<Case> cases{
        // Nine columns cross a byte and leave padding bits and bytes in each row.
        {"1-bit, colours used 0",
         {.width = 9,
          .height = 2,
          .bitsPerPixel = 1,
          .colourTable = {Red, Green},
          .pixels = {0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1}},
         {Red, Green, Red, Green, Green, Red, Red, Green, Green, Green, Green, Green, Red, Red, Red,
          Red, Red, Green}},
        {"4-bit, 40-byte header, 7 colours used",
         {.width = 5,
          .height = 2,
          .bitsPerPixel = 4,
          .coloursUsed = 7,
          .colourTable = palette4,
          .pixels = {1, 2, 3, 4, 5, 6, 0, 6, 5, 4}},
         {Red, Green, Blue, White, 0x123456, 0x010101, 0, 0x010101, 0x123456, White}},
        {"4-bit, 12-byte header",
         {.headerSize = 12,
          .width = 3,
          .height = 1,
          .bitsPerPixel = 4,
          .colourTable = Greys16(),
          .pixels = {0, 15, 7}},
         {0, 0xFFFFFF, 0x777777}},
        {"8-bit, 40-byte header, 3 colours used",
         {.width = 3,
          .height = 2,
          .coloursUsed = 3,
          .colourTable = {0, Red, 0x0A0B0C},
          .pixels = {2, 1, 0, 0, 0, 2}},
         {0x0A0B0C, Red, 0, 0, 0, 0x0A0B0C}},
        {"8-bit, 12-byte header",
         {.headerSize = 12,
          .width = 3,
          .height = 2,
          .colourTable =
              [] {
                  // All 256 entries must be present with the 12-byte header. Using the last one,
                  // 255, shows that the table is read to its end and the rows start right after
                  // it.
                  std::vector<std::uint32_t> table(256, 0);
                  table[255] = White;
                  table[7] = 0x102030;
                  return table;
              }(),
          .pixels = {255, 7, 0, 7, 255, 255}},
         {White, 0x102030, 0, 0x102030, White, White}},
        {"8-bit stored top row first",
         {.height = -2, .colourTable = {Red, Green}, .pixels = {0, 1, 1, 1}},
         {Red, Green, Green, Green}},
        {"24-bit, 40-byte header",
         {.width = 3,
          .height = 2,
          .bitsPerPixel = 24,
          .colourTable = {},
          .pixels = {Red, Green, Blue, 0x010203, 0, White}},
         {Red, Green, Blue, 0x010203, 0, White}},
        {"24-bit with a suggested colour table",
         {.width = 1,
          .height = 1,
          .bitsPerPixel = 24,
          .coloursUsed = 2,
          .colourTable = {White, White},
          .pixels = {0x445566}},
         {0x445566}},
        {"24-bit, 12-byte header",
         {.headerSize = 12,
          .width = 2,
          .height = 1,
          .bitsPerPixel = 24,
          .colourTable = {},
          .pixels = {Green, 0x808080}},
         {Green, 0x808080}},
        // The file header's size and offset are not used: rows follow the colour table.
        {"wrong file size and pixel offset",
         {.fileSizeField = 0xFFFFFFFF, .pixelOffsetField = 0xFFFFFFF0},
         {0, Red, Red, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap bitmap = LoadBmp(c.fields);
        EXPECT_EQ(bitmap.width, c.fields.width);
        // A negative height only marks the row order, so -2 must come out as 2.
        EXPECT_EQ(bitmap.height, std::abs(c.fields.height));
        EXPECT_EQ(bitmap.pixels, c.colours);
        // A 24-bit pixel carries its own colour, so the palette stays empty even in the case whose
        // file has a table of two entries.
        if (c.fields.bitsPerPixel == 24) {
            EXPECT_TRUE(bitmap.palette.empty());
        } else {
            // Compares the length too: seven colours used must give seven entries, not sixteen.
            EXPECT_EQ(bitmap.palette, c.fields.colourTable);
        }
    }
}

TEST(PictureLoader, IgnoresBytesAfterThePixelRows) {
    auto bmp = MakeBmp({});
    // Added before wrapping, so the two bytes lie inside the stored BMP, after its last row.
    bmp.push_back(0);
    bmp.push_back(0);
    EXPECT_EQ(Load(StoredPicture(bmp)).pixels, (std::vector<std::uint32_t>{0, Red, Red, 0}));
}

TEST(PictureLoader, StartsEmptyAndKeepsItsPictureWhenNewDataIsBad) {
    TPicture picture;
    EXPECT_EQ(picture.Bitmap(), nullptr);
    picture.ReadData(StoredPicture(MakeBmp({})));
    // 16 bits per pixel is a depth the loader refuses, so this second read fails on a picture that
    // already holds a bitmap.
    EXPECT_THROW(picture.ReadData(StoredPicture(MakeBmp({.bitsPerPixel = 16}))),
                 platform::EInvalidGraphic);
    // Stops the test on null, since the next line follows the pointer.
    ASSERT_NE(picture.Bitmap(), nullptr);
    EXPECT_EQ(picture.Bitmap()->width, 2);
}

TEST(PictureLoader, RejectsWhatItCannotDecodeWithTheBitmapError) {
    const auto bmp = MakeBmp({});
    const auto stored = StoredPicture(bmp);
    // The change is made before wrapping, so the stored length fits the altered bytes and only the
    // BMP itself is wrong.
    const auto withBmp = [](std::function<void(std::vector<std::uint8_t>&)> change) {
        auto bytes = MakeBmp({});
        change(bytes);
        return StoredPicture(bytes);
    };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> data;
    };
    // Negative sizes are patched in as raw bits: 0xFFFFFFFE is -2, and 0x80000000 is the height
    // whose positive value does not fit in 32 signed bits.
    std::vector<Case> cases{
        {"tag BA", withBmp([](auto& b) { b[1] = 'A'; })},
        {"tag mb", withBmp([](auto& b) {
             b[0] = 'm';
             b[1] = 'b';
         })},
        {"header size 41", StoredPicture(MakeBmp({.headerSize = 41}))},
        {"header size 0", StoredPicture(MakeBmp({.headerSize = 0}))},
        {"header size 108", StoredPicture(MakeBmp({.headerSize = 108}))},
        {"class TIcon", StoredPicture(bmp, "TIcon")},
        {"class tbitmap", StoredPicture(bmp, "tbitmap")},
        {"class TBitmap2", StoredPicture(bmp, "TBitmap2")},
        {"empty class name", StoredPicture(bmp, "")},
        {"stored length past the end",
         [&] {
             auto s = stored;
             // The length follows one count byte and the seven letters of the class name, hence
             // offset 8. It claims one byte more than there is.
             picturetest::PutU32(s, 8, static_cast<std::uint32_t>(bmp.size() + 1));
             return s;
         }()},
        {"no data", {}},
        {"width 0", StoredPicture(MakeBmp({.width = 0, .pixels = {}}))},
        {"height 0", StoredPicture(MakeBmp({.height = 0, .pixels = {}}))},
        {"width -2", withBmp([](auto& b) { picturetest::PutU32(b, 18, 0xFFFFFFFE); })},
        {"height -2147483648", withBmp([](auto& b) { picturetest::PutU32(b, 22, 0x80000000); })},
        // Enough rows for the sizes below: only the size limits reject them.
        {"width 16385", Oversized(16385, 1)},
        {"height 16385", Oversized(1, 16385)},
        {"height -16385", Oversized(1, -16385)},
        {"8192 by 8193 pixels", Oversized(8192, 8193)},
        {"absurd sizes on little data",
         withBmp([](auto& b) { picturetest::PutU32(b, 18, 0x7FFFFFFF); })},
        {"0 bits per pixel", StoredPicture(MakeBmp({.bitsPerPixel = 0}))},
        {"2 bits per pixel", StoredPicture(MakeBmp({.bitsPerPixel = 2}))},
        {"16 bits per pixel", StoredPicture(MakeBmp({.bitsPerPixel = 16}))},
        {"32 bits per pixel", StoredPicture(MakeBmp({.bitsPerPixel = 32}))},
        {"compression 1 (RLE)", StoredPicture(MakeBmp({.compression = 1}))},
        {"compression 3 (bit fields)", StoredPicture(MakeBmp({.compression = 3}))},
        {"2 planes", StoredPicture(MakeBmp({.planes = 2}))},
        {"257 colours used", StoredPicture(MakeBmp({.coloursUsed = 257}))},
        {"index beyond the colour table",
         StoredPicture(MakeBmp({.coloursUsed = 2, .pixels = {0, 1, 2, 0}}))},
        {"1-bit index beyond a one-colour table",
         StoredPicture(MakeBmp(
             {.bitsPerPixel = 1, .coloursUsed = 1, .colourTable = {Red}, .pixels = {0, 1, 0, 0}}))},
        {"colour table past the end", StoredPicture(MakeBmp({.coloursUsed = 200}))},
    };
    // Each shortened BMP is wrapped with its own length, so the outer form is sound and the BMP
    // decoder has to notice the missing bytes. The full length is left out because it is valid.
    for (std::size_t length = 0; length < bmp.size(); ++length) {
        cases.push_back({"BMP cut to " + std::to_string(length) + " bytes",
                         StoredPicture(std::span(bmp).first(length))});
    }
    // Here the cut falls on the wrapped form, so the class name, the length field or the data it
    // announces is incomplete.
    for (std::size_t length = 0; length < stored.size(); ++length) {
        cases.push_back({"stored form cut to " + std::to_string(length) + " bytes",
                         {stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length)}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picture for each case, so that the null check at the end shows that nothing of the
        // bad data was kept.
        TPicture picture;
        try {
            picture.ReadData(c.data);
            // Reached only if no error was raised. An error of another type leaves the handler
            // below and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const platform::EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Image bitmap incorrecte");
            EXPECT_STREQ(e.ClassName(), "EInvalidGraphic");
        }
        EXPECT_EQ(picture.Bitmap(), nullptr);
    }
}
