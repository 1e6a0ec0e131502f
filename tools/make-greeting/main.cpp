// SPDX-License-Identifier: MIT
// make-greeting: turns the rasterised greeting scene into the program's 256-colour BMP.
#include "BmpWriter.h"
#include "DarkBand.h"
#include "NearBlack.h"
#include "Preview.h"
#include "Quantiser.h"
#include "Report.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int PreviewZoom = 3;

struct Arguments {
    std::filesystem::path scene;
    std::filesystem::path bmp;
    std::optional<std::filesystem::path> preview;
};

std::optional<Arguments> Parse(const std::vector<std::string>& args) {
    Arguments result;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The option takes the next argument as its path, whatever that looks like, and the last
        // one given wins. As the final argument it has no path, so it falls to the branch below
        // and is refused like an unknown option.
        if (args[i] == "--preview" && i + 1 < args.size()) {
            result.preview = args[++i];
        } else if (args[i].starts_with("--")) {
            return std::nullopt;
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) {
        return std::nullopt;
    }
    result.scene = paths[0];
    result.bmp = paths[1];
    return result;
}

// greeting.png gives greeting-3x.png beside it.
std::filesystem::path EnlargedPath(const std::filesystem::path& path) {
    // Only the file name is replaced, so the folder is kept. A name without an extension works
    // too: out becomes out-3x.
    std::filesystem::path big = path;
    big.replace_filename(path.stem().string() + "-" + std::to_string(PreviewZoom) + "x" +
                         path.extension().string());
    return big;
}

} // namespace

int main(int argc, char** argv) {
    const auto arguments = Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments) {
        std::cerr << "usage: make-greeting SCENE.png OUT.bmp [--preview PREVIEW.png]\n";
        return 2;
    }
    try {
        imageio::RgbImage scene = imageio::ReadImage(arguments->scene);
        // Snapping comes before the band is added; afterwards it would also blacken band pixels
        // with all three channels below 8. Quantising comes last, so that it sees the finished
        // picture, and is handed the band's colours separately.
        greeting::SnapNearBlack(scene);
        greeting::AddDarkBand(scene);
        const greeting::IndexedImage picture =
            greeting::Quantise(scene, greeting::DarkBandColours());
        // The BMP is written before the previews, so it stays in place if one of them fails,
        // though the exit code is then 1.
        greeting::WriteFile(arguments->bmp, greeting::EncodeBmp(picture));
        if (arguments->preview) {
            // The preview is decoded from the indexed picture, not copied from the scene, so it
            // shows the colours as they are after quantising.
            const imageio::RgbImage decoded = greeting::Decode(picture);
            imageio::WriteImage(*arguments->preview, decoded);
            imageio::WriteImage(EnlargedPath(*arguments->preview),
                                greeting::Enlarge(decoded, PreviewZoom));
        }
        greeting::PrintReport(std::cout, picture);
    } catch (const std::exception& e) {
        std::cerr << "make-greeting: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
