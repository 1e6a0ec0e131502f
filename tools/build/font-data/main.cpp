// SPDX-License-Identifier: MIT
// font-data: turns the glyphs a message may use, taken from an X11 bitmap font (.pcf or
// .pcf.gz), into a C++ source defining the font the program draws messages with.
//   font-data FONT OUTPUT CHARACTERS
// CHARACTERS lists hexadecimal code points and ranges, "20-7E,A0-FF,152": the font must
// have every one, all as wide as each other and at most 16 pixels wide.
#include "PcfFont.h"
#include "cli/SafeOutput.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace {

using fontdata::FontError;

std::vector<char32_t> ParseCharacters(std::string_view list) {
    std::vector<char32_t> characters;
    const auto hex = [](std::string_view text) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
            value > 0x10FFFF) {
            throw FontError("CHARACTERS wants hexadecimal code points and ranges, not \"" +
                            std::string(text) + "\"");
        }
        return static_cast<char32_t>(value);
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

std::vector<std::uint8_t> ReadFontFile(const std::string& path) {
    // gzread reads a plain file as it is, so .pcf and .pcf.gz both go through here.
    const std::unique_ptr<gzFile_s, decltype(&gzclose)> in(gzopen(path.c_str(), "rb"), &gzclose);
    if (!in) {
        throw FontError("cannot read " + path);
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    int read = 0;
    while ((read = gzread(in.get(), block, sizeof block)) > 0) {
        bytes.insert(bytes.end(), block, block + read);
    }
    if (read < 0) {
        throw FontError("cannot read " + path + ": not a font file");
    }
    return bytes;
}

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
        if (cell.width == 0) {
            cell.width = glyph.advance;
        }
        if (glyph.advance != cell.width || glyph.leftBearing < 0 ||
            glyph.rightBearing > glyph.advance) {
            throw FontError("the font is not monospaced: " + CodeName(c) +
                            " is not as wide as the others");
        }
        cell.ascent = std::max(cell.ascent, glyph.ascent);
        cell.descent = std::max(cell.descent, glyph.descent);
    }
    if (cell.width < 1 || cell.width > 16) {
        throw FontError("the glyphs must be 1 to 16 pixels wide, not " +
                        std::to_string(cell.width));
    }
    return cell;
}

// One row of a glyph in its cell as a mask, the leftmost column in the top bit.
std::uint16_t RowMask(const fontdata::PcfGlyph& glyph, const Cell& cell, int cellRow) {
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

void WriteSource(const std::string& fontPath, const std::string& outPath,
                 const std::map<char32_t, fontdata::PcfGlyph>& font,
                 const std::vector<char32_t>& characters, const Cell& cell) {
    cli::SafeOutput output(outPath);
    std::FILE* out = output.Stream();
    const std::string fontName = fontPath.substr(fontPath.find_last_of('/') + 1);
    std::fprintf(out,
                 "// Made by tools/build/font-data from %s; see packaging/copyright for the\n"
                 "// font's licence.\n"
                 "#include \"assets/MessageFont.h\"\n\n"
                 "namespace assets {\nnamespace {\n\n"
                 "constexpr char32_t CodePoints[%zu] = {",
                 fontName.c_str(), characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        std::fprintf(out, "%s0x%X,", i % 12 == 0 ? "\n    " : " ",
                     static_cast<unsigned>(characters[i]));
    }
    const int height = cell.ascent + cell.descent;
    std::fprintf(out, "\n};\n\nconstexpr std::uint16_t Rows[%zu] = {",
                 characters.size() * static_cast<std::size_t>(height));
    for (const char32_t c : characters) {
        std::fprintf(out, "\n   ");
        for (int y = 0; y < height; ++y) {
            std::fprintf(out, " 0x%04X,", RowMask(font.at(c), cell, y));
        }
    }
    std::fprintf(out,
                 "\n};\n\n} // namespace\n\n"
                 "const BitmapFont& MessageFont() {\n"
                 "    static constexpr BitmapFont font{%d, %d, CodePoints, Rows};\n"
                 "    return font;\n}\n\n} // namespace assets\n",
                 cell.width, height);
    output.Commit();
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc != 4) {
            throw FontError("usage: font-data FONT OUTPUT CHARACTERS");
        }
        const auto font = fontdata::ReadPcf(ReadFontFile(argv[1]));
        const auto characters = ParseCharacters(argv[3]);
        WriteSource(argv[1], argv[2], font, characters, CellOf(font, characters));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "font-data: %s\n", e.what());
        return 1;
    }
    return 0;
}
