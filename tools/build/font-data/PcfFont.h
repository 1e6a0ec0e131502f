// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <vector>

namespace fontdata {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One glyph as the X server would draw it: its advance, and its ink box relative to the
// pen on the baseline (left bearing, right bearing, ascent above, descent below).
struct PcfGlyph {
    int leftBearing = 0;
    int rightBearing = 0;
    int advance = 0;
    int ascent = 0;
    int descent = 0;
    std::vector<std::vector<bool>> ink; // ascent + descent rows of right - left pixels
};

// The glyphs of an X11 PCF font by the code the font encodes them with (the code point in
// an ISO10646 font). Throws FontError for a file that is no PCF font or is cut short.
std::map<char32_t, PcfGlyph> ReadPcf(std::span<const std::uint8_t> file);

} // namespace fontdata
