// SPDX-License-Identifier: MIT
#include "platform/graphics/Icon.h"

#include "HeaderFields.h"
#include "assets/Assets.h"
#include "platform/Exceptions.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the program's icon first as raw file bytes, then as a decoded bitmap, and last feeds the
// decoder copies of the file with one thing wrong in each. The damaged copies rely on the byte
// offsets that the first test pins down. These constants hold red in the lowest byte, the order of
// decoded pixels, whereas the first test's palette table holds it in the highest.
constexpr std::uint32_t Black = 0x000000, Olive = 0x008080, Teal = 0x808000, Silver = 0xC0C0C0,
                        Red = 0x0000FF, Yellow = 0x00FFFF, Blue = 0xFF0000, White = 0xFFFFFF;

} // namespace

TEST(MainIcon, FileHoldsOne744ByteImageOf32By32In16Colours) {
    const auto ico = assets::MainIconData();
    // The image is 40 header bytes, 64 of palette, 512 of pixels and 128 of mask, 744 in all.
    // Stopping at any other size keeps the reads below in range.
    ASSERT_EQ(ico.size(), 6u + 16u + 744u);
    picturetest::ExpectHeaderFields(ico, {{"reserved", 0, 2, 0},
                                          {"type: icon", 2, 2, 1},
                                          {"image count", 4, 2, 1},
                                          {"width", 6, 1, 32},
                                          {"height", 7, 1, 32},
                                          {"colours", 8, 1, 16},
                                          {"planes", 10, 2, 1},
                                          {"bits per pixel", 12, 2, 4},
                                          {"image bytes", 14, 4, 744},
                                          {"image offset", 18, 4, 22},
                                          {"info header size", 22, 4, 40},
                                          {"image width", 26, 4, 32},
                                          {"colour and mask rows", 30, 4, 64},
                                          {"image planes", 34, 2, 1},
                                          {"image bits per pixel", 36, 2, 4},
                                          {"compression", 38, 4, 0}});
    constexpr std::array<std::uint32_t, 16> Vga{
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}; // RGB
    for (std::size_t i = 0; i < Vga.size(); ++i) {
        // Entries are four bytes apart and the fourth is left out. Entry 1 lies at 66, where the
        // bytes 00 00 80 read as 0x800000.
        EXPECT_EQ(picturetest::LittleEndian(ico, 62 + 4 * i, 3), Vga[i])
            << "palette entry " << i; // B, G, R bytes
    }
    // The mask starts at byte 638 and takes 32 rows of 4 bytes, up to 766. A zero bit leaves its
    // pixel opaque.
    for (std::size_t at = 22 + 40 + 64 + 512; at < ico.size(); ++at) {
        ASSERT_EQ(ico[at], 0) << "mask byte " << at << " hides a pixel";
    }
}

TEST(MainIcon, ShowsARedFrameAroundANightCityUnderSnow) {
    const platform::TBitmap icon = platform::DecodeIcon(assets::MainIconData());
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(icon.Pixel(i, 0), Red);
        EXPECT_EQ(icon.Pixel(i, 31), Red);
        EXPECT_EQ(icon.Pixel(0, i), Red);
        EXPECT_EQ(icon.Pixel(31, i), Red);
    }
    // Colour counts inside the frame, over all of it, its upper half and its three lowest rows.
    std::map<std::uint32_t, int> inside, upperHalf, feet;
    for (int y = 1; y < 31; ++y) {
        for (int x = 1; x < 31; ++x) {
            const std::uint32_t colour = icon.Pixel(x, y);
            ++inside[colour];
            if (y < 16) {
                ++upperHalf[colour];
            }
            if (y >= 28) {
                ++feet[colour];
            }
        }
    }
    // Rows 1 to 15 hold 450 pixels inside the frame, so blue needs at least 226.
    EXPECT_GT(upperHalf[Blue], 15 * 30 / 2) << "the sky is not mostly blue";
    EXPECT_GE(inside[White], 10) << "too little snow";
    EXPECT_GE(inside[Red], 1);
    EXPECT_LE(inside[Red], 6);
    // A colour that never occurred is added by the lookup with count 0, so it fails here as an
    // ordinary mismatch.
    EXPECT_EQ(inside[Teal], 1);
    EXPECT_GT(inside[Black], 30 * 30 / 3) << "no building silhouettes";
    EXPECT_GE(inside[Silver], 10) << "too few lit windows";
    EXPECT_GE(feet[Yellow], 1);
    EXPECT_GE(feet[Olive], 1);
    // The feet are part of the inside, so equal sums mean that no yellow or olive pixel lies above
    // row 28.
    EXPECT_EQ(inside[Yellow] + inside[Olive], feet[Yellow] + feet[Olive])
        << "street lights away from the buildings' feet";
}

TEST(MainIcon, DecoderRejectsDamagedIconFiles) {
    const auto good = assets::MainIconData();
    const auto damaged = [&](std::function<void(std::vector<std::uint8_t>&)> change) {
        std::vector<std::uint8_t> bytes(good.begin(), good.end());
        change(bytes);
        return bytes;
    };
    // Changing one byte moves the offset from 22 to 0x1016 = 4118, or the size from 744 = 0x2E8 to
    // 0x2FF = 767, both past byte 766. 0xE7 makes the size 743, one byte less than the mask needs.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases{
        {"empty", {}},
        {"a cursor", damaged([](auto& b) { b[2] = 2; })},
        {"no images", damaged([](auto& b) { b[4] = 0; })},
        {"image offset past the end", damaged([](auto& b) { b[19] = 0x10; })},
        {"image size past the end", damaged([](auto& b) { b[14] = 0xFF; })},
        {"image too small for its mask", damaged([](auto& b) { b[14] = 0xE7; })},
        {"odd row count", damaged([](auto& b) { b[30] = 63; })},
        {"PNG image", damaged([](auto& b) { b[22] = 0x89; })},
        {"cut short", damaged([](auto& b) { b.resize(700); })},
    };
    for (const auto& [name, bytes] : cases) {
        try {
            (void)platform::DecodeIcon(bytes);
            ADD_FAILURE() << name << ": accepted";
        } catch (const platform::EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Image bitmap incorrecte") << name;
        }
    }
}
