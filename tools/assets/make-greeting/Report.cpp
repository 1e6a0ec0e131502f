// SPDX-License-Identifier: MIT
#include "Report.h"

#include "Form1Layout.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <set>
#include <string>
#include <string_view>

namespace greeting {
namespace {

// Measures a finished 256-colour picture and writes the figures to a stream, some beside the value
// or verdict wanted of them. PrintReport takes the whole picture first, then its palette, the
// first non-black rows, the regions that should be black, the ground rows, and last the band
// through BandFigures. The helpers keep no state and see pixels through the palette, so black
// means the colour 0,0,0, whichever index gives it. The fixed rows and columns belong to a 580 by
// 435 picture. A figure that misses its target is only printed; it stops nothing.
constexpr int DarkLimit = 48;

// Columns first to last, both included, and the rows between which their first non-black pixels
// should lie. The shape is only printed.
struct ColumnRange {
    int first;
    int last;
    int expectedTop;
    int expectedBottom;
    const char* shape;
};

// The ranges follow one another from column 0 to 579 without gap or overlap, so a picture 580 wide
// has each column measured once.
constexpr std::array<ColumnRange, 8> FirstRowTable{{
    {0, 6, 342, 344, "dark band, left edge"},
    {7, 39, 5, 23, "top-left holly sprig"},
    {40, 77, 315, 348, "twig arm, shrub, ground"},
    {78, 217, 101, 171, "sack, sleigh, Father Christmas"},
    {218, 418, 40, 90, "reindeer, antlers, reins"},
    {419, 541, 164, 263, "large bare tree"},
    {542, 575, 6, 24, "top-right holly sprig"},
    {576, 579, 370, 370, "dark band, right edge"},
}};

// Black is left out, so no pixel counts as both black and dark: 48,48,48 is dark, 49,0,0 is not.
bool IsDark(Colour c) {
    return !c.IsBlack() && c.r <= DarkLimit && c.g <= DarkLimit && c.b <= DarkLimit;
}

// A place off the picture counts as not black, so the neighbours of an edge pixel can be asked for
// without a check.
bool IsBlackAt(const IndexedImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height && image.At(x, y).IsBlack();
}

// Both ends are included, and nothing is checked against the picture's size: the caller must keep
// the rectangle inside it.
int CountBlack(const IndexedImage& image, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            n += image.At(x, y).IsBlack() ? 1 : 0;
        }
    }
    return n;
}

int Area(int x0, int x1, int y0, int y1) {
    return (x1 - x0 + 1) * (y1 - y0 + 1);
}

// Starting with 100.0 keeps the division out of integers: 1 of 8 prints 12.5. The whole must not
// be 0.
void Share(std::ostream& out, std::string_view what, int part, int whole) {
    out << what << ": " << std::fixed << std::setprecision(1) << 100.0 * part / whole << " % ("
        << part << " of " << whole << ")\n";
}

// A column that is black all the way down gives the height, one past the last row.
int FirstNonBlackRow(const IndexedImage& image, int x) {
    int y = 0;
    while (y < image.height && image.At(x, y).IsBlack()) {
        ++y;
    }
    return y;
}

// Counts what is not black as the area less the black: rows 0-4 across 580 columns are 2900
// pixels, so 2898 black ones leave 2.
void Region(std::ostream& out, const IndexedImage& image, const char* what, int x0, int x1, int y0,
            int y1) {
    const int notBlack = Area(x0, x1, y0, y1) - CountBlack(image, x0, x1, y0, y1);
    out << what << ": " << (notBlack == 0 ? "all black" : "NOT all black") << " (" << notBlack
        << " other pixels)\n";
}

// The bottom rows and both edges. Column 1 is left out, as PrintReport counts its black
// separately.
bool InBand(int x, int y) {
    return (y >= 412 && x != 1) || (x <= 6 && x != 1 && y >= 342) || (x >= 576 && y >= 370);
}

void BandFigures(std::ostream& out, const IndexedImage& image) {
    int dark = 0;
    std::set<Colour> darkColours;
    int touching = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Colour c = image.At(x, y);
            if (IsDark(c)) {
                ++dark;
                darkColours.insert(c);
            }
            // Only the four direct neighbours count, not the diagonals, and they may lie outside
            // the band. Two black band pixels side by side add 2 to the figure, one for each.
            const bool neighbour = IsBlackAt(image, x - 1, y) || IsBlackAt(image, x + 1, y) ||
                                   IsBlackAt(image, x, y - 1) || IsBlackAt(image, x, y + 1);
            if (InBand(x, y) && c.IsBlack() && neighbour) {
                ++touching;
            }
        }
    }
    Share(out, "very dark pixels (channels <= 48, not black)", dark, image.width * image.height);
    out << "very dark colours: " << darkColours.size() << "\n";
    int bright = 0;
    for (int y = 428; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Colour c = image.At(x, y);
            bright += (!c.IsBlack() && !IsDark(c)) ? 1 : 0;
        }
    }
    out << "rows 428-434 bright pixels: " << bright << "\n";
    Share(out, "rows 428-434 exact black",
          CountBlack(image, 0, image.width - 1, 428, image.height - 1),
          Area(0, image.width - 1, 428, image.height - 1));
    out << "band black pixels touching another black pixel: " << touching << "\n";
}

void PaletteRules(std::ostream& out, const IndexedImage& image) {
    const auto& palette = image.palette;
    const bool onlyFirstBlack =
        palette[0].IsBlack() &&
        std::none_of(palette.begin() + 1, palette.end(), [](Colour c) { return c.IsBlack(); });
    // The set drops repeats, so a single repeated colour makes it smaller than the palette.
    const bool distinct = std::set<Colour>(palette.begin(), palette.end()).size() == palette.size();
    // The first and last entries are left out, having checks of their own. Neighbours of equal
    // luminance still pass as sorted.
    const bool darkFirst =
        std::is_sorted(palette.begin() + 1, palette.end() - 1,
                       [](Colour a, Colour b) { return a.Luminance() < b.Luminance(); });
    const auto mark = [](bool ok) { return ok ? "yes" : "NO"; };
    out << "palette: entry 0 the only black " << mark(onlyFirstBlack) << ", entry 255 white "
        << mark(palette[255] == White) << ", all distinct " << mark(distinct) << ", dark to light "
        << mark(darkFirst) << "\n";
}

} // namespace

void PrintReport(std::ostream& out, const IndexedImage& image) {
    const int last = image.width - 1;
    Share(out, "black, whole picture", CountBlack(image, 0, last, 0, image.height - 1),
          Area(0, last, 0, image.height - 1));
    // The rows Image1 shows in the window, the rest cut off below it.
    const platform::Rect shown = Form1Geometry().image1;
    // The bottom edge is exclusive: a top of 10 and a bottom of 110 show 100 rows, 0 to 99.
    const int lastShown = shown.bottom - shown.top - 1;
    Share(out, "black, rows 0-" + std::to_string(lastShown),
          CountBlack(image, 0, last, 0, lastShown), Area(0, last, 0, lastShown));

    // Holds each index once, so the dim count below is of colours and not of pixels.
    std::set<std::uint8_t> used(image.indices.begin(), image.indices.end());
    out << "palette entries used: " << used.size() << " of 256\n";
    PaletteRules(out, image);
    int dim = 0;
    for (const std::uint8_t i : used) {
        const Colour c = image.palette[i];
        dim += (!c.IsBlack() && !c.HasVisibleChannel()) ? 1 : 0;
    }
    out << "colours used with no channel of 8 or more, black aside: " << dim << "\n";

    out << "first non-black row per column range: found (wanted)\n";
    for (const ColumnRange& range : FirstRowTable) {
        // Both start at the far end, so the first column measured replaces them.
        int top = image.height;
        int bottom = 0;
        for (int x = range.first; x <= range.last; ++x) {
            const int row = FirstNonBlackRow(image, x);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
        // The whole span found must lie within the wanted one: for 5-23, a found 8-20 is ok and
        // 4-20 is OFF.
        const bool ok = top >= range.expectedTop && bottom <= range.expectedBottom;
        out << "  columns " << std::setw(3) << range.first << "-" << std::setw(3) << range.last
            << ": " << std::setw(3) << top << "-" << std::setw(3) << bottom << " ("
            << range.expectedTop << "-" << range.expectedBottom << ") " << (ok ? "ok" : "OFF")
            << "  " << range.shape << "\n";
    }

    Region(out, image, "rows 0-4", 0, last, 0, 4);
    Region(out, image, "free strip columns 0-6 rows 0-341", 0, 6, 0, 341);
    Region(out, image, "free strip columns 576-579 rows 0-369", 576, last, 0, 369);
    const int openColumn = CountBlack(image, 1, 1, 344, image.height - 1);
    out << "column 1 rows 344-434: " << openColumn << " of " << image.height - 344 << " black\n";

    int worst = 0;
    int worstRow = 370;
    for (int y = 370; y <= 410; ++y) {
        const int n = CountBlack(image, 0, last, y, y);
        // On a tie the upper row stays, and with no black at all the report names row 370 with 0.
        if (n > worst) {
            worst = n;
            worstRow = y;
        }
    }
    out << "ground rows 370-410: at most " << worst << " black pixels in a row (row " << worstRow
        << ")\n";
    BandFigures(out, image);
}

} // namespace greeting
