// SPDX-License-Identifier: MIT
// font-data: turns the glyphs a message may use, taken from an X11 bitmap font (.pcf or
// .pcf.gz), into a C++ source defining the font the program draws messages with.
//   font-data FONT OUTPUT CHARACTERS
// CHARACTERS lists hexadecimal code points and ranges, "20-7E,A0-FF,152": the font must
// have every one, all as wide as each other and at most 16 pixels wide.
#include "PcfFont.h"
#include "cli/Arguments.h"
#include "cli/Numbers.h"
#include "cli/ReadFile.h"
#include "cli/SafeOutput.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace {

// Reads a bitmap font, picks the wanted characters and prints their pixels as a C++ table of
// 16-bit row masks. Run has the file inflated if needed, hands it to ReadPcf, parses the character
// list, and lets CellOf find one box for all the wanted glyphs. Source then draws each glyph into
// that box through RowMask. CellOf must succeed first, because the drawing relies on its checks
// that each character exists and that its ink stays within the width.
constexpr cli::Tool Tool{"font-data", "usage: font-data FONT OUTPUT CHARACTERS"};

using fontdata::FontError;

std::vector<char32_t> ParseCharacters(std::string_view list) {
    std::vector<char32_t> characters;
    const auto hex = [](std::string_view text) {
        const auto value = cli::ParseHexNumber<unsigned>(text, 0, 0x10FFFF);
        if (!value) {
            throw FontError("CHARACTERS wants hexadecimal code points and ranges, not \"" +
                            std::string(text) + "\"");
        }
        return static_cast<char32_t>(*value);
    };
    while (!list.empty()) {
        const auto comma = std::min(list.find(','), list.size());
        const std::string_view item = list.substr(0, comma);
        const auto dash = item.find('-');
        const char32_t first = hex(item.substr(0, dash));
        const char32_t last = dash == std::string_view::npos ? first : hex(item.substr(dash + 1));
        for (char32_t c = first; c <= last; ++c) {
            characters.push_back(c);
        }
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

// The font file's bytes, inflated when it is gzipped (.pcf.gz, as Debian ships them).
std::vector<std::uint8_t> ReadFontFile(const std::string& path) {
    std::vector<std::uint8_t> file = cli::ReadFile(path, {64 << 20, "a font"});
    if (file.size() < 2 || file[0] != 0x1F || file[1] != 0x8B) {
        return file;
    }
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) { // 16: a gzip header, not zlib's
        throw FontError("cannot inflate " + path);
    }
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> end(&stream, &inflateEnd);
    std::vector<std::uint8_t> inflated;
    stream.next_in = file.data();
    stream.avail_in = static_cast<uInt>(file.size());
    int status = Z_OK;
    while (status == Z_OK) {
        std::uint8_t block[65536];
        stream.next_out = block;
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        inflated.insert(inflated.end(), block, block + (sizeof block - stream.avail_out));
    }
    if (status != Z_STREAM_END) {
        throw FontError("cannot inflate " + path + ": not a whole gzip file");
    }
    return inflated;
}

// The box shared by the chosen glyphs: ascent rows above the baseline and descent rows below it,
// each the largest that CellOf meets.
struct Cell {
    int width = 0;
    int ascent = 0;
    int descent = 0;
};

std::string CodeName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

Cell CellOf(const std::map<char32_t, fontdata::PcfGlyph>& font,
            const std::vector<char32_t>& characters) {
    Cell cell;
    for (const char32_t c : characters) {
        const auto found = font.find(c);
        if (found == font.end()) {
            throw FontError("the font has no glyph for " + CodeName(c));
        }
        const auto& glyph = found->second;
        // Width 0 means not set yet, so the first glyph's advance becomes the width the others
        // must match.
        if (cell.width == 0) {
            cell.width = glyph.advance;
        }
        // Ink reaching outside the advance is refused too, because RowMask shifts by column and
        // has no place for it.
        if (glyph.advance != cell.width || glyph.leftBearing < 0 ||
            glyph.rightBearing > glyph.advance) {
            throw FontError("the font is not monospaced: " + CodeName(c) +
                            " is not as wide as the others");
        }
        cell.ascent = std::max(cell.ascent, glyph.ascent);
        cell.descent = std::max(cell.descent, glyph.descent);
    }
    // A row mask has 16 bits, one per column. An empty character list ends here as well, with the
    // width still 0.
    if (cell.width < 1 || cell.width > 16) {
        throw FontError("the glyphs must be 1 to 16 pixels wide, not " +
                        std::to_string(cell.width));
    }
    return cell;
}

// One row of a glyph in its cell as a mask, the leftmost column in the top bit.
std::uint16_t RowMask(const fontdata::PcfGlyph& glyph, const Cell& cell, int cellRow) {
    // Lines the baselines up: with a cell ascent of 11 and a glyph ascent of 8, cell rows 0 to 2
    // are blank and row 3 shows ink row 0.
    const int inkRow = cellRow - (cell.ascent - glyph.ascent);
    if (inkRow < 0 || inkRow >= glyph.ascent + glyph.descent) {
        return 0;
    }
    std::uint16_t mask = 0;
    const auto& ink = glyph.ink[static_cast<std::size_t>(inkRow)];
    for (std::size_t x = 0; x < ink.size(); ++x) {
        if (ink[x]) {
            mask |=
                static_cast<std::uint16_t>(0x8000u >> (glyph.leftBearing + static_cast<int>(x)));
        }
    }
    return mask;
}

std::string Source(const std::string& fontPath, const std::map<char32_t, fontdata::PcfGlyph>& font,
                   const std::vector<char32_t>& characters, const Cell& cell) {
    const int height = cell.ascent + cell.descent;
    std::ostringstream out;
    out << "// Made by tools/build/font-data from "
        << std::filesystem::path(fontPath).filename().string()
        << "; see packaging/copyright for the\n// font's licence.\n"
        << "#include \"assets/MessageFont.h\"\n\nnamespace assets {\nnamespace {\n\n"
        << "constexpr char32_t CodePoints[" << characters.size() << "] = {" << std::hex
        << std::uppercase;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        out << (i % 12 == 0 ? "\n    " : " ") << "0x" << static_cast<unsigned>(characters[i])
            << ',';
    }
    out << "\n};\n\nconstexpr std::uint16_t Rows[" << std::dec
        << characters.size() * static_cast<std::size_t>(height) << "] = {" << std::hex;
    // Rows follow the order of CodePoints, height values each, so the character at index i starts
    // at i * height.
    for (const char32_t c : characters) {
        out << "\n   ";
        for (int y = 0; y < height; ++y) {
            out << " 0x" << std::setw(4) << std::setfill('0') << RowMask(font.at(c), cell, y)
                << ',';
        }
    }
    out << std::dec << "\n};\n\n} // namespace\n\n"
        << "const BitmapFont& MessageFont() {\n"
        << "    static constexpr BitmapFont font{" << cell.width << ", " << height
        << ", CodePoints, Rows};\n    return font;\n}\n\n} // namespace assets\n";
    return out.str();
}

void Run(const std::vector<std::string>& args) {
    const std::vector<std::string> operands = cli::ReadOperands(args, 3, 3);
    const auto font = fontdata::ReadPcf(ReadFontFile(operands[0]));
    const auto characters = ParseCharacters(operands[2]);
    cli::WriteFile(operands[1], Source(operands[0], font, characters, CellOf(font, characters)),
                   {operands[0]});
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
