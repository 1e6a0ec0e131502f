// SPDX-License-Identifier: MIT
// icon-png: writes a Windows icon's first image as a square PNG, enlarged by nearest neighbour.
//   icon-png ICON.ico SIZE OUT.png
#include "NearestScale.h"
#include "platform/graphics/Icon.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int LargestSize = 1024; // the largest size an icon theme has

int ParseSize(const std::string& text) {
    // Receives how many characters stoi took. For "12px" it is 2 of 4, which the comparison below
    // refuses.
    std::size_t used = 0;
    int size = 0;
    try {
        size = std::stoi(text, &used);
    } catch (const std::exception&) {
        // Text that is no number, or one too large for an int, leaves size at 0, so the range
        // check refuses it even when the text is empty and both lengths are 0.
        used = 0;
    }
    if (used != text.size() || size < 1 || size > LargestSize) {
        throw std::invalid_argument("SIZE must be a whole number from 1 to 1024, not '" + text +
                                    "'");
    }
    return size;
}

platform::TBitmap ReadIcon(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    try {
        // A decoding error is thrown again with the path in front, since the decoder gets only
        // bytes and can't name the file.
        return platform::DecodeIcon(file);
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    int size = 0;
    // Mistakes in the arguments are caught apart from failures of the work: these show the usage
    // and exit with 2, the later ones exit with 1.
    try {
        if (args.size() != 3) {
            throw std::invalid_argument("expected three arguments");
        }
        size = ParseSize(args[1]);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "icon-png: %s\nusage: icon-png ICON.ico SIZE OUT.png\n", e.what());
        return 2;
    }
    try {
        // The icon is read and scaled before WriteImage is called, so one that can't be decoded
        // leaves an existing output alone.
        imageio::WriteImage(args[2], iconpng::NearestScale(ReadIcon(args[0]), size));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icon-png: %s\n", e.what());
        return 1;
    }
    return 0;
}
