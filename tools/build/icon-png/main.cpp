// SPDX-License-Identifier: MIT
// icon-png: writes a Windows icon's first image as a square PNG, enlarged by nearest neighbour.
//   icon-png ICON.ico SIZE OUT.png
#include "NearestScale.h"
#include "cli/Arguments.h"
#include "cli/Numbers.h"
#include "cli/ReadFile.h"
#include "cli/RgbImage.h"
#include "platform/graphics/Icon.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr cli::Tool Tool{"icon-png", "usage: icon-png ICON.ico SIZE OUT.png"};
constexpr int LargestSize = 1024; // the largest size an icon theme has

platform::TBitmap ReadIcon(const std::string& path) {
    const std::vector<std::uint8_t> file = cli::ReadFile(path, {16 << 20, "an icon"});
    try {
        return platform::DecodeIcon(file);
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

void Run(const std::vector<std::string>& args) {
    const std::vector<std::string> operands = cli::ReadOperands(args, 3, 3);
    const int size = cli::ParseNumberOr<cli::UsageError>(operands[1], 1, LargestSize, "SIZE");
    cli::WriteImage(operands[2], iconpng::NearestScale(ReadIcon(operands[0]), size), {operands[0]});
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
