// SPDX-License-Identifier: MIT
#include "DarkBand.h"

#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace greeting {
namespace {

// Paints the nearly black band into the scene in three passes that depend on their order. The
// first gives band pixels a weighted random dark colour and marks them in a mask, the second opens
// one column to black, and the third scatters lone black pixels inside the mask. All the random
// numbers come from one generator, so adding, dropping or reordering a draw changes the rest of
// the band.
constexpr int Width = 580;
constexpr int Height = 435;
constexpr int BandTop = 412;
constexpr int LeftEdgeLastColumn = 6;
constexpr int LeftEdgeTop = 342;
constexpr int RightEdgeFirstColumn = 576;
constexpr int RightEdgeTop = 370;
constexpr int OpenColumn = 1;
constexpr int OpenColumnTop = 344;
// Chance that a band pixel with no black neighbour becomes a free black pixel.
constexpr std::uint32_t BlackPerMille = 360;
constexpr std::uint32_t Seed = 1995;

struct WeightedColour {
    Colour colour;
    std::uint32_t weight;
};

// Three colours carry most of the band; the rest only break up its texture.
constexpr std::array<WeightedColour, 51> Palette{{
    {{16, 16, 16}, 60}, {{0, 8, 8}, 45},   {{16, 8, 8}, 35},  {{8, 0, 0}, 6},    {{8, 8, 8}, 6},
    {{0, 8, 0}, 3},     {{8, 8, 0}, 3},    {{0, 0, 8}, 3},    {{8, 0, 8}, 2},    {{0, 16, 16}, 3},
    {{8, 16, 16}, 4},   {{16, 16, 8}, 3},  {{24, 16, 16}, 3}, {{16, 24, 24}, 3}, {{24, 24, 24}, 3},
    {{8, 16, 8}, 2},    {{16, 8, 0}, 2},   {{24, 16, 8}, 2},  {{8, 8, 16}, 2},   {{16, 16, 24}, 2},
    {{24, 24, 16}, 2},  {{32, 24, 24}, 2}, {{24, 32, 32}, 2}, {{32, 32, 32}, 2}, {{16, 0, 0}, 1},
    {{0, 16, 8}, 1},    {{8, 24, 24}, 1},  {{24, 8, 8}, 1},   {{32, 16, 16}, 1}, {{16, 24, 16}, 1},
    {{24, 24, 32}, 1},  {{32, 32, 24}, 1}, {{40, 32, 32}, 1}, {{32, 40, 40}, 1}, {{40, 40, 40}, 1},
    {{40, 40, 32}, 1},  {{48, 40, 40}, 1}, {{40, 48, 48}, 1}, {{48, 48, 48}, 1}, {{0, 24, 24}, 1},
    {{24, 0, 0}, 1},    {{16, 0, 8}, 1},   {{8, 16, 0}, 1},   {{0, 8, 16}, 1},   {{32, 24, 16}, 1},
    {{16, 32, 32}, 1},  {{24, 32, 24}, 1}, {{40, 32, 24}, 1}, {{32, 40, 32}, 1}, {{48, 40, 32}, 1},
    {{40, 48, 40}, 1},
}};

// The weights add up to 227, of which the first three colours hold 140.
constexpr std::uint32_t TotalWeight() {
    std::uint32_t total = 0;
    for (const WeightedColour& w : Palette) {
        total += w.weight;
    }
    return total;
}

// Walks the table, taking each weight off the pick until it falls inside one. A pick of 70 passes
// the first weight, 60, and the remaining 10 is below 45, giving {0, 8, 8}.
Colour PickDark(std::mt19937& random) {
    std::uint32_t pick = static_cast<std::uint32_t>(random()) % TotalWeight();
    for (const WeightedColour& w : Palette) {
        if (pick < w.weight) {
            return w.colour;
        }
        pick -= w.weight;
    }
    // Not reached, since the pick starts below the sum of the weights, but the function needs a
    // return here.
    return Palette[0].colour;
}

bool OnLeftEdge(int x, int y) {
    return x <= LeftEdgeLastColumn && y >= LeftEdgeTop;
}
bool OnRightEdge(int x, int y) {
    return x >= RightEdgeFirstColumn && y >= RightEdgeTop;
}
bool OnEdge(int x, int y) {
    return OnLeftEdge(x, y) || OnRightEdge(x, y);
}

// The top row of each edge climb stays closed so that the first thing falling snow meets there
// is the band itself.
bool OnEdgeTopRow(int x, int y) {
    return (OnLeftEdge(x, y) && y == LeftEdgeTop) || (OnRightEdge(x, y) && y == RightEdgeTop);
}

// Outside the picture counts as not black, so pixels on the border can still take a scattered
// black.
bool IsBlackAt(const cli::RgbImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return false;
    }
    return ColourAt(image, x, y).IsBlack();
}

bool TouchesBlack(const cli::RgbImage& image, int x, int y) {
    return IsBlackAt(image, x - 1, y) || IsBlackAt(image, x + 1, y) || IsBlackAt(image, x, y - 1) ||
           IsBlackAt(image, x, y + 1);
}

} // namespace

const std::vector<Colour>& DarkBandColours() {
    static const std::vector<Colour> colours = [] {
        std::vector<Colour> all;
        for (const WeightedColour& w : Palette) {
            all.push_back(w.colour);
        }
        return all;
    }();
    return colours;
}

void AddDarkBand(cli::RgbImage& image) {
    if (image.width != Width || image.height != Height) {
        throw std::invalid_argument("the scene must be 580 by 435 pixels");
    }
    // The standard fixes the output of mt19937, and the picks use a plain remainder, so the band
    // does not vary between standard libraries as it could with std::uniform_int_distribution.
    std::mt19937 random(Seed);
    std::vector<bool> inBand(static_cast<std::size_t>(Width * Height), false);
    const auto bandIndex = [](int x, int y) { return static_cast<std::size_t>(y * Width + x); };

    // Close the band first, so that scattering black below sees every neighbour as it will be.
    for (int y = LeftEdgeTop; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Under the garland only exact black is replaced and the drawing stays; on the edges
            // every pixel is painted over.
            const bool underGarland = y >= BandTop && ColourAt(image, x, y).IsBlack();
            if (underGarland || OnEdge(x, y)) {
                inBand[bandIndex(x, y)] = true;
                SetColourAt(image, x, y, PickDark(random));
            }
        }
    }
    // Opened before the scattering, so TouchesBlack keeps columns 0 and 2 closed beside it. Rows
    // 342 and 343 of this column stay dark.
    for (int y = OpenColumnTop; y < Height; ++y) {
        SetColourAt(image, OpenColumn, y, Black);
    }
    for (int y = LeftEdgeTop; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Drawn for every pixel, in the band or not, so this pass uses the same count of
            // numbers whatever the picture holds.
            const bool chosen = random() % 1000 < BlackPerMille;
            // TouchesBlack also sees the blacks set earlier in this pass, so two chosen neighbours
            // cannot both turn black, and the final share stays below 360 in 1000.
            if (chosen && inBand[bandIndex(x, y)] && !OnEdgeTopRow(x, y) &&
                !TouchesBlack(image, x, y) && !IsBlackAt(image, x, y)) {
                SetColourAt(image, x, y, Black);
            }
        }
    }
}

} // namespace greeting
