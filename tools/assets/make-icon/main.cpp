// SPDX-License-Identifier: MIT
// make-icon: turns the icon's letter grid into the application's .ico file.
//   make-icon assets/src/mainicon.txt assets/mainicon.ico
#include "IcoFile.h"
#include "IconGrid.h"
#include "cli/Arguments.h"
#include "cli/ReadFile.h"
#include "cli/SafeOutput.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads a letter grid, encodes it as an icon and writes the file, all in Run.
constexpr cli::Tool Tool{"make-icon", "usage: make-icon GRID.txt OUT.ico"};

void Run(const std::vector<std::string>& args) {
    const std::vector<std::string> operands = cli::ReadOperands(args, 2, 2);
    std::istringstream grid(cli::ReadTextFile(operands[0], {1 << 20, "an icon's grid"}));
    try {
        // The grid is read and encoded before WriteFile is entered, so a faulty grid never reaches
        // the output.
        cli::WriteFile(operands[1], makeicon::EncodeIco(makeicon::ReadIconGrid(grid)),
                       {operands[0]});
    } catch (const makeicon::GridError& e) {
        // Keeps the error's type and puts the grid's path before its message.
        throw makeicon::GridError(operands[0] + ": " + e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
