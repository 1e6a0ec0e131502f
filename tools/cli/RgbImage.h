// SPDX-License-Identifier: MIT
#pragma once

#include "ReadFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// 8-bit RGB pixels, rows top first; what our tools read and write.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes

    [[nodiscard]] std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               3;
    }

    // Appends one pixel given as the platform gives colours, 0x..BBGGRR, red in the lowest byte.
    void Append(std::uint32_t colour) {
        rgb.push_back(static_cast<std::uint8_t>(colour));
        rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
        rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
    }
};

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PNG (any colour type, converted to 8-bit RGB) or binary PPM (P6, maxval 255), by content,
// from a file of at most `limit`.
RgbImage ReadImage(const std::filesystem::path& path, ReadLimit limit);

// PNG unless the name's extension is .ppm, then exactly "P6\n<w> <h>\n255\n" and the RGB
// bytes, onto a stream the caller flushes and closes (and checks).
void WriteImage(std::FILE* out, const std::filesystem::path& name, const RgbImage& image);

// The same into a file, replaced whole or left as it was (SafeOutput, which `runFiles` are
// for). Throws OutputError or ImageError.
void WriteImage(const std::filesystem::path& path, const RgbImage& image,
                const std::vector<std::filesystem::path>& runFiles = {});

} // namespace cli
