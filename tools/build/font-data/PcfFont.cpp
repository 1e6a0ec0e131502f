// SPDX-License-Identifier: MIT
#include "PcfFont.h"

#include <cstddef>
#include <optional>
#include <string>

namespace fontdata {
namespace {

// The tables and format bits of the PCF format, as libXfont writes them.
constexpr std::uint32_t MetricsTable = 1u << 2;
constexpr std::uint32_t BitmapsTable = 1u << 3;
constexpr std::uint32_t EncodingsTable = 1u << 5;
constexpr std::uint32_t CompressedMetrics = 0x100;
constexpr std::uint32_t GlyphPadMask = 3;
constexpr std::uint32_t MostSignificantByteFirst = 1u << 2;
constexpr std::uint32_t MostSignificantBitFirst = 1u << 3;
constexpr std::uint32_t ScanUnitShift = 4;
constexpr std::uint16_t NoGlyph = 0xFFFF;

[[noreturn]] void CutShort() {
    throw FontError("not a PCF font, or cut short");
}

// Reads integers at a place of the file in the byte order a table's format names.
class Cursor {
public:
    Cursor(std::span<const std::uint8_t> file, std::size_t at) : file_(file), at_(at) {}

    // Cursors start little-endian, which the table of contents and each table's leading format
    // word need; OpenTable switches only after reading that word.
    void SetBigEndian(bool big) { big_ = big; }
    [[nodiscard]] std::size_t At() const { return at_; }

    std::uint32_t U32() { return Read(4); }
    std::int32_t I32() { return static_cast<std::int32_t>(Read(4)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Read(2)); }
    std::int16_t I16() { return static_cast<std::int16_t>(Read(2)); }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Read(1)); }

private:
    // Puts size bytes together in the chosen order and moves past them: 01 02 is 0x0102 big-endian
    // and 0x0201 little-endian.
    std::uint32_t Read(std::size_t size) {
        // at_ may be an offset taken from the file, so it is compared with the size first;
        // otherwise the subtraction could wrap.
        if (at_ > file_.size() || file_.size() - at_ < size) {
            CutShort();
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t byte = file_[at_ + i];
            value |= big_ ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
        }
        at_ += size;
        return value;
    }

    std::span<const std::uint8_t> file_;
    std::size_t at_;
    bool big_ = false;
};

struct Table {
    std::uint32_t format;
    std::size_t offset;
};

// Maps each table type to its format and offset; if a type is listed twice, the later entry wins.
// Offsets are not checked here but when a Cursor reads at them.
std::map<std::uint32_t, Table> ReadTableOfContents(std::span<const std::uint8_t> file) {
    Cursor cursor(file, 0);
    if (cursor.U32() != 0x70636601) { // "\1fcp"
        throw FontError("not a PCF font (a .pcf or .pcf.gz file of an X11 bitmap font)");
    }
    const std::uint32_t count = cursor.U32();
    if (count > 64) {
        CutShort();
    }
    std::map<std::uint32_t, Table> tables;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t type = cursor.U32();
        const std::uint32_t format = cursor.U32();
        (void)cursor.U32(); // size: each table's own counts say how far it goes
        tables[type] = {format, cursor.U32()};
    }
    return tables;
}

// Positions a cursor on a table's contents, in its byte order.
Cursor OpenTable(std::span<const std::uint8_t> file, const std::map<std::uint32_t, Table>& tables,
                 std::uint32_t type, const char* name) {
    const auto found = tables.find(type);
    if (found == tables.end()) {
        throw FontError(std::string("the font has no ") + name + " table");
    }
    Cursor cursor(file, found->second.offset);
    // A table repeats its format word at its start; a mismatch is taken as a damaged file.
    if (cursor.U32() != found->second.format) {
        CutShort();
    }
    cursor.SetBigEndian((found->second.format & MostSignificantByteFirst) != 0);
    return cursor;
}

std::vector<PcfGlyph> ReadMetrics(Cursor cursor, std::uint32_t format) {
    std::vector<PcfGlyph> glyphs;
    const bool compressed = (format & CompressedMetrics) != 0;
    const std::size_t count = compressed ? cursor.U16() : cursor.U32();
    // The encodings table names glyphs by 16-bit index, so more could not be reached, and the cap
    // keeps a damaged count from sizing a huge vector.
    if (count > 65536) {
        CutShort();
    }
    glyphs.resize(count);
    for (PcfGlyph& glyph : glyphs) {
        if (compressed) {
            // Compressed measures are stored with 0x80 added: 0x85 means 5 and 0x7E means -2.
            glyph.leftBearing = cursor.U8() - 0x80;
            glyph.rightBearing = cursor.U8() - 0x80;
            glyph.advance = cursor.U8() - 0x80;
            glyph.ascent = cursor.U8() - 0x80;
            glyph.descent = cursor.U8() - 0x80;
        } else {
            glyph.leftBearing = cursor.I16();
            glyph.rightBearing = cursor.I16();
            glyph.advance = cursor.I16();
            glyph.ascent = cursor.I16();
            glyph.descent = cursor.I16();
            (void)cursor.U16(); // attributes
        }
        // ReadBitmaps turns these differences into unsigned sizes, so neither may be negative. A
        // box without ink, of zero width or height, passes.
        if (glyph.rightBearing < glyph.leftBearing || glyph.ascent + glyph.descent < 0) {
            throw FontError("a glyph's ink box is upside down");
        }
    }
    return glyphs;
}

// Fills each glyph's ink from the bitmaps table, whose rows are padded to the format's
// boundary and whose bytes may be swapped within its scan unit.
void ReadBitmaps(std::span<const std::uint8_t> file, Cursor cursor, std::uint32_t format,
                 std::vector<PcfGlyph>& glyphs) {
    if (cursor.U32() != glyphs.size()) {
        throw FontError("the font's bitmaps and metrics count different glyphs");
    }
    std::vector<std::uint32_t> offsets(glyphs.size());
    for (auto& offset : offsets) {
        offset = cursor.U32();
    }
    // The table gives the size of its data under each of the four row paddings; the one picked by
    // the format's low two bits applies to this file.
    std::uint32_t sizes[4];
    for (auto& size : sizes) {
        size = cursor.U32();
    }
    const std::size_t data = cursor.At();
    const std::size_t dataSize = sizes[format & GlyphPadMask];
    if (data > file.size() || file.size() - data < dataSize) {
        CutShort();
    }
    const std::size_t pad = std::size_t{1} << (format & GlyphPadMask);
    const std::size_t unit = std::size_t{1} << ((format >> ScanUnitShift) & 3);
    const bool bitFirst = (format & MostSignificantBitFirst) != 0;
    const bool byteFirst = (format & MostSignificantByteFirst) != 0;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        PcfGlyph& glyph = glyphs[g];
        const auto width = static_cast<std::size_t>(glyph.rightBearing - glyph.leftBearing);
        const auto height = static_cast<std::size_t>(glyph.ascent + glyph.descent);
        // Rounds the width up to whole padding units: with 4-byte padding, 9 pixels take 4 bytes
        // and 33 take 8. A glyph of no width takes none.
        const std::size_t rowBytes = (width + 8 * pad - 1) / (8 * pad) * pad;
        // Dividing what is left by the row length avoids a product that might overflow; a row
        // length of zero is replaced by 1 to keep the division defined.
        if (offsets[g] > dataSize || (dataSize - offsets[g]) / (rowBytes ? rowBytes : 1) < height) {
            CutShort();
        }
        glyph.ink.assign(height, std::vector<bool>(width));
        for (std::size_t y = 0; y < height; ++y) {
            const std::size_t row = data + offsets[g] + y * rowBytes;
            for (std::size_t x = 0; x < width; ++x) {
                std::size_t byte = x / 8;
                // When bit order and byte order differ, the bytes of each scan unit lie reversed:
                // with 4-byte units, byte 1 is found at 2 and byte 5 at 6.
                if (unit > 1 && bitFirst != byteFirst) {
                    byte = byte / unit * unit + (unit - 1 - byte % unit);
                }
                // Pixel 10 is in byte 1, at bit 5 when the leftmost pixel is the top bit and at
                // bit 2 otherwise.
                const unsigned bit = bitFirst ? 7 - x % 8 : x % 8;
                glyph.ink[y][x] = ((file[row + byte] >> bit) & 1) != 0;
            }
        }
    }
}

} // namespace

// Metrics are read first, since they give the size of the ink that ReadBitmaps fills in; the
// encodings then decide which codes each finished glyph appears under. A glyph with no code is
// left out.
std::map<char32_t, PcfGlyph> ReadPcf(std::span<const std::uint8_t> file) {
    const auto tables = ReadTableOfContents(file);
    auto glyphs = ReadMetrics(OpenTable(file, tables, MetricsTable, "metrics"),
                              tables.at(MetricsTable).format);
    ReadBitmaps(file, OpenTable(file, tables, BitmapsTable, "bitmaps"),
                tables.at(BitmapsTable).format, glyphs);

    Cursor encodings = OpenTable(file, tables, EncodingsTable, "encodings");
    const int firstColumn = encodings.I16();
    const int lastColumn = encodings.I16();
    const int firstRow = encodings.I16();
    const int lastRow = encodings.I16();
    (void)encodings.I16(); // the default character, drawn for codes without a glyph
    if (firstColumn < 0 || lastColumn > 255 || firstRow < 0 || lastRow > 255) {
        CutShort();
    }
    std::map<char32_t, PcfGlyph> byCode;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Indexes are stored row by row for every code in the range, so one is read even where
            // there is no glyph, to keep the place.
            const std::uint16_t index = encodings.U16();
            if (index == NoGlyph) {
                continue;
            }
            if (index >= glyphs.size()) {
                throw FontError("the font encodes a glyph it does not have");
            }
            // The row is the high byte of the code: row 1, column 0x52 gives 0x152. Glyphs are
            // copied, as several codes may share one.
            byCode[static_cast<char32_t>(row * 256 + column)] = glyphs[index];
        }
    }
    return byCode;
}

} // namespace fontdata
