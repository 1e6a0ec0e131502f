// SPDX-License-Identifier: MIT
// The PCF reader on fonts written here in each of the layouts the format allows. The font the
// program is built with is checked through what the build made of it (tests/message).
#include "PcfFont.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using fontdata::FontError;
using fontdata::ReadPcf;

namespace {

// How a fixture lays out its tables: the integers' byte order, the bitmaps' bit order, row
// padding (1, 2 or 4 bytes), scan unit, and metrics compressed or not.
struct Layout {
    // Does not govern the file header, the table directory or the format word that opens each
    // table; those are least significant byte first in every layout.
    bool bigEndian;
    bool msbFirst;
    int pad;
    // Must not exceed pad: the swap in Fixture works on whole units and would run past the end of
    // a shorter row.
    int unit;
    bool compressed;
};

// Collects bytes, writing integers in the order chosen at construction. LsbU32 ignores that
// choice, for the fields whose order the format fixes.
class Writer {
public:
    explicit Writer(bool big) : big_(big) {}
    void U8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void Int(std::uint32_t v, int size, bool big) {
        for (int i = 0; i < size; ++i) {
            // The shift picks which byte goes out next. For 0x0102 in two bytes, big-endian shifts
            // by 8 and then 0, giving 01 02; little-endian shifts by 0 and then 8, giving 02 01.
            const int shift = big ? 8 * (size - 1 - i) : 8 * i;
            U8(v >> shift & 0xFF);
        }
    }
    void U16(unsigned v) { Int(v, 2, big_); }
    void U32(std::uint32_t v) { Int(v, 4, big_); }
    void LsbU32(std::uint32_t v) { Int(v, 4, false); }
    std::vector<std::uint8_t> bytes;

private:
    bool big_;
};

// Two glyphs: 'A' at code 0x41, 3 wide and 2 high with ink 101/011, and U+00E9 at row 0,
// column 0xE9, 9 wide and 1 high with ink ##......#, across two bytes.
std::vector<std::uint8_t> Fixture(const Layout& l) {
    const std::uint32_t order = (l.bigEndian ? 4u : 0u) | (l.msbFirst ? 8u : 0u);
    // Padding and scan unit are stored as powers of two, the padding in bits 0 and 1 and the unit
    // in bits 4 and 5. Big-endian, MSB first, pad 4 and unit 2 gives 4 + 8 + 2 + 16 = 0x1E.
    const auto padBits = static_cast<std::uint32_t>(l.pad == 1 ? 0 : l.pad == 2 ? 1 : 2);
    const auto unitBits = static_cast<std::uint32_t>(l.unit == 1 ? 0 : l.unit == 2 ? 1 : 2);
    const std::uint32_t metricsFormat = order | (l.compressed ? 0x100u : 0u);
    const std::uint32_t bitmapsFormat = order | padBits | unitBits << 4;

    Writer metrics(l.bigEndian);
    metrics.LsbU32(metricsFormat);
    struct M {
        int left, right, width, ascent, descent;
    };
    // right - left is the ink's width, ascent + descent its number of rows, and width the advance:
    // 'A' has 3 columns and 2 rows and advances by 4.
    const M glyphs[] = {{0, 3, 4, 2, 0}, {0, 9, 10, 1, 0}};
    if (l.compressed) {
        // The compressed form has a 16-bit count and one byte a value, offset by 0x80 so that
        // negatives fit: 3 is stored as 0x83.
        metrics.U16(2);
        for (const M& m : glyphs) {
            for (const int v : {m.left, m.right, m.width, m.ascent, m.descent}) {
                metrics.U8(static_cast<unsigned>(v + 0x80));
            }
        }
    } else {
        // The full form has a 32-bit count and 16-bit values, with a sixth field, the attributes,
        // after the five measurements.
        metrics.U32(2);
        for (const M& m : glyphs) {
            for (const int v : {m.left, m.right, m.width, m.ascent, m.descent, 0}) {
                metrics.U16(static_cast<unsigned>(v));
            }
        }
    }

    // Each row in bytes, leftmost pixel first as an MSB-first font stores it.
    const std::vector<std::vector<std::uint8_t>> rows = {{0xA0}, {0x60}, {0xC0, 0x80}};
    std::vector<std::uint8_t> data;
    std::vector<std::uint32_t> offsets;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Rows 0 and 1 belong to 'A' and row 2 to U+00E9, so a glyph begins at rows 0 and 2.
        if (r == 0 || r == 2) {
            offsets.push_back(static_cast<std::uint32_t>(data.size()));
        }
        std::vector<std::uint8_t> row = rows[r];
        const auto pad = static_cast<std::size_t>(l.pad);
        // Rounds the row up to a multiple of pad with blank bytes: one byte becomes 4 at pad 4,
        // and two bytes stay 2 at pad 2.
        row.resize((row.size() + pad - 1) / pad * pad, 0);
        for (auto& byte : row) {
            if (!l.msbFirst) {
                // Mirrors the byte for LSB-first fonts, where the leftmost pixel is the lowest
                // bit: 0xA0 becomes 0x05.
                std::uint8_t flipped = 0;
                for (int b = 0; b < 8; ++b) {
                    flipped = static_cast<std::uint8_t>(flipped | ((byte >> b & 1) << (7 - b)));
                }
                byte = flipped;
            }
        }
        // When bit order and byte order disagree, the bytes inside each scan unit are stored
        // reversed: MSB-first, little-endian and unit 2 turns C0 80 into 80 C0. This must follow
        // the padding, so that the row divides into whole units.
        if (l.unit > 1 && l.msbFirst != l.bigEndian) {
            for (std::size_t u = 0; u < row.size(); u += static_cast<std::size_t>(l.unit)) {
                std::reverse(row.begin() + static_cast<std::ptrdiff_t>(u),
                             row.begin() + static_cast<std::ptrdiff_t>(u) + l.unit);
            }
        }
        data.insert(data.end(), row.begin(), row.end());
    }
    Writer bitmaps(l.bigEndian);
    bitmaps.LsbU32(bitmapsFormat);
    bitmaps.U32(2);
    for (const auto offset : offsets) {
        bitmaps.U32(offset);
    }
    // The format has four size fields here, one for each possible padding. The fixture writes the
    // size of its one set of data into all four.
    for (int i = 0; i < 4; ++i) {
        bitmaps.U32(static_cast<std::uint32_t>(data.size()));
    }
    bitmaps.bytes.insert(bitmaps.bytes.end(), data.begin(), data.end());

    Writer encodings(l.bigEndian);
    encodings.LsbU32(order);
    // First and last column, first and last row, then the default character. Both rows are 0,
    // which makes the index below a single run of columns.
    for (const unsigned v : {0x41u, 0xE9u, 0u, 0u, 0u}) {
        encodings.U16(v);
    }
    for (unsigned code = 0x41; code <= 0xE9; ++code) {
        // One entry for each code from 0x41 to 0xE9, 169 in all, since an entry is found by its
        // position. 0xFFFF marks a code without a glyph.
        encodings.U16(code == 0x41 ? 0 : code == 0xE9 ? 1 : 0xFFFF);
    }

    Writer file(false);
    // Least significant byte first this comes out as the byte 1 followed by "fcp", the signature
    // of a PCF file.
    file.LsbU32(0x70636601);
    file.LsbU32(3);
    // The first table follows the 8 bytes of signature and table count and three directory entries
    // of 16 bytes, at offset 56. The tables must be appended below in the same order as the
    // directory for these running offsets to hold.
    std::uint32_t offset = 8 + 3 * 16;
    const std::pair<std::uint32_t, const Writer*> tables[] = {
        {1u << 2, &metrics}, {1u << 3, &bitmaps}, {1u << 5, &encodings}};
    const std::uint32_t formats[] = {metricsFormat, bitmapsFormat, order};
    for (std::size_t t = 0; t < 3; ++t) {
        file.LsbU32(tables[t].first);
        // The directory repeats the format word that also opens the table itself, so the two have
        // to agree.
        file.LsbU32(formats[t]);
        file.LsbU32(static_cast<std::uint32_t>(tables[t].second->bytes.size()));
        file.LsbU32(offset);
        offset += static_cast<std::uint32_t>(tables[t].second->bytes.size());
    }
    for (const auto& table : tables) {
        file.bytes.insert(file.bytes.end(), table.second->bytes.begin(), table.second->bytes.end());
    }
    return file.bytes;
}

// Draws the ink as text, '#' for ink and '.' for blank, with a '/' closing each row, so that a
// failure shows the shape.
std::string Ink(const fontdata::PcfGlyph& glyph) {
    std::string text;
    for (const auto& row : glyph.ink) {
        for (const bool pixel : row) {
            text += pixel ? '#' : '.';
        }
        text += '/';
    }
    return text;
}

} // namespace

TEST(ReadPcf, ReadsEveryByteOrderBitOrderPaddingAndMetricsForm) {
    for (const bool big : {false, true}) {
        for (const bool msb : {false, true}) {
            for (const int pad : {1, 2, 4}) {
                for (const int unit : {1, 2, 4}) {
                    if (unit > pad) {
                        continue;
                    }
                    for (const bool compressed : {false, true}) {
                        const Layout layout{big, msb, pad, unit, compressed};
                        const auto font = ReadPcf(Fixture(layout));
                        SCOPED_TRACE(testing::Message() << big << msb << pad << unit << compressed);
                        ASSERT_EQ(font.size(), 2u);
                        // The expected values do not depend on the layout: the same two glyphs
                        // must come back from each combination.
                        EXPECT_EQ(Ink(font.at(U'A')), "#.#/.##/");
                        EXPECT_EQ(font.at(U'A').advance, 4);
                        EXPECT_EQ(Ink(font.at(U'é')), "##......#/");
                        EXPECT_EQ(font.at(U'é').ascent, 1);
                    }
                }
            }
        }
    }
}

TEST(ReadPcf, RefusesWhatIsNoFontOrIsCutShort) {
    EXPECT_THROW((void)ReadPcf(std::vector<std::uint8_t>{'P', '4', '\n'}), FontError);
    const auto whole = Fixture({false, true, 1, 1, true});
    // Starts with no bytes at all and stays below the full size, so each prefix tried lacks at
    // least the last byte.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        EXPECT_THROW((void)ReadPcf({whole.data(), size}), FontError) << size;
    }
}
