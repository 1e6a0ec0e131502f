// SPDX-License-Identifier: MIT
// make-greeting: turns the rasterised greeting scene into the program's 256-colour BMP.
#include "BmpWriter.h"
#include "DarkBand.h"
#include "NearBlack.h"
#include "Preview.h"
#include "Quantiser.h"
#include "Report.h"
#include "cli/Arguments.h"
#include "cli/SafeOutput.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reads a scene, prepares its dark parts, reduces it to 256 colours and writes the BMP, with two
// optional PNG-style previews, then prints the report. Run holds the whole sequence, and the
// preview, the BMP and the report all come from the same reduced picture.
constexpr cli::Tool Tool{"make-greeting",
                         "usage: make-greeting SCENE.png OUT.bmp [--preview PREVIEW.png]"};
constexpr int PreviewZoom = 3;

struct Arguments {
    std::filesystem::path scene;
    std::filesystem::path bmp;
    std::optional<std::filesystem::path> preview;
};

// The operand callback collects plain paths in order, scene first and BMP second. Without
// --preview the optional stays empty, which later turns off both preview files.
Arguments Parse(const std::vector<std::string>& args) {
    Arguments result;
    std::vector<std::string> paths;
    const cli::Option options[] = {cli::WithValue("--preview", cli::Into(result.preview))};
    cli::ReadArguments(args, options,
                       [&](const std::string& operand) { paths.push_back(operand); });
    if (paths.size() != 2) {
        throw cli::UsageError("expected a scene and an output");
    }
    result.scene = paths[0];
    result.bmp = paths[1];
    return result;
}

// greeting.png gives greeting-3x.png beside it.
std::filesystem::path EnlargedPath(const std::filesystem::path& path) {
    std::filesystem::path big = path;
    big.replace_filename(path.stem().string() + "-" + std::to_string(PreviewZoom) + "x" +
                         path.extension().string());
    return big;
}

void Run(const std::vector<std::string>& args) {
    const Arguments arguments = Parse(args);
    cli::RgbImage scene = cli::ReadImage(arguments.scene, {64 << 20, "a scene"});
    // Snapping goes before the band is laid, so it works on the scene alone and cannot turn the
    // band's very dark colours into black. Quantise comes last and is handed those colours to
    // keep, so that they get entries of their own.
    greeting::SnapNearBlack(scene);
    greeting::AddDarkBand(scene);
    const greeting::IndexedImage picture = greeting::Quantise(scene, greeting::DarkBandColours());
    // Every output is refused or begun before any is written.
    cli::SafeOutput bmp(arguments.bmp, {arguments.scene});
    std::optional<cli::SafeOutput> preview;
    std::optional<cli::SafeOutput> enlarged;
    if (arguments.preview) {
        // Each further output also lists the paths named before it, the BMP here and the preview
        // as well for the enlarged one.
        preview.emplace(*arguments.preview,
                        std::vector<std::filesystem::path>{arguments.scene, arguments.bmp});
        enlarged.emplace(
            EnlargedPath(*arguments.preview),
            std::vector<std::filesystem::path>{arguments.scene, arguments.bmp, *arguments.preview});
    }
    const auto bytes = greeting::EncodeBmp(picture);
    std::fwrite(bytes.data(), 1, bytes.size(), bmp.Stream());
    // Both previews are begun together, so testing one is enough for the two.
    if (preview) {
        // Decoding the reduced picture makes the preview show the BMP's colours and not the
        // scene's.
        const cli::RgbImage decoded = greeting::Decode(picture);
        cli::WriteImage(preview->Stream(), *arguments.preview, decoded);
        cli::WriteImage(enlarged->Stream(), EnlargedPath(*arguments.preview),
                        greeting::Enlarge(decoded, PreviewZoom));
        // Commits wait until all the previews are written, so an exception while writing one
        // leaves before any output is committed.
        preview->Commit();
        enlarged->Commit();
    }
    bmp.Commit();
    greeting::PrintReport(std::cout, picture);
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
