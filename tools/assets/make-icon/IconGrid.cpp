// SPDX-License-Identifier: MIT
#include "IconGrid.h"

#include "VgaPalette.h"

#include <string>

namespace makeicon {

// Turns text into a 32 by 32 grid of palette indices, checking each line's length before storing
// its letters. row counts the lines accepted so far, so it serves as the grid index, as the basis
// of the line number in messages and as the final total.
IconGrid ReadIconGrid(std::istream& in) {
    IconGrid grid{};
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        const std::string where = "line " + std::to_string(row + 1);
        // Tested before row is used as an index: a 33rd line, even a blank one, stops here rather
        // than writing past the grid.
        if (row == IconSide) {
            throw GridError(where + ": more than " + std::to_string(IconSide) + " lines");
        }
        if (line.size() != IconSide) {
            throw GridError(where + ": wants " + std::to_string(IconSide) + " letters, has " +
                            std::to_string(line.size()));
        }
        for (std::size_t x = 0; x < line.size(); ++x) {
            const auto index = PaletteIndex(line[x]);
            if (!index) {
                throw GridError(where + ", column " + std::to_string(x + 1) + ": '" + line[x] +
                                "' is no palette letter (kbgcrmyw dark, KBGCRMYW bright)");
            }
            grid[static_cast<std::size_t>(row)][x] = *index;
        }
        ++row;
    }
    if (row != IconSide) {
        throw GridError("wants " + std::to_string(IconSide) + " lines, has " + std::to_string(row));
    }
    return grid;
}

} // namespace makeicon
