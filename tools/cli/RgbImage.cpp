// SPDX-License-Identifier: MIT
#include "RgbImage.h"

#include "SafeOutput.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <png.h>

namespace cli {
namespace {

constexpr long MaxSide = 1 << 15; // far above anything we draw; keeps sizes sane

RgbImage ReadPng(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        throw ImageError("PNG: " + std::string(png.message));
    }
    if (png.width == 0 || png.height == 0 || png.width > MaxSide || png.height > MaxSide) {
        png_image_free(&png);
        throw ImageError("PNG: unsupported size");
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.rgb.resize(image.Offset(0, image.height));
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        throw ImageError("PNG: " + std::string(png.message));
    }
    return image;
}

// Reads one header number of a PPM, skipping white space and comments.
long PpmNumber(std::istream& in) {
    int c = in.get();
    while (c != EOF && (std::isspace(c) || c == '#')) {
        if (c == '#') {
            while (c != EOF && c != '\n') {
                c = in.get();
            }
        }
        c = in.get();
    }
    long value = 0;
    bool any = false;
    while (c != EOF && std::isdigit(c)) {
        value = value * 10 + (c - '0');
        if (value > MaxSide) {
            throw ImageError("PPM: number too large");
        }
        any = true;
        c = in.get();
    }
    if (!any || c == EOF || !std::isspace(c)) {
        throw ImageError("PPM: malformed header");
    }
    return value;
}

RgbImage ReadPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    if (!in || magic[0] != 'P' || magic[1] != '6') {
        throw ImageError("PPM: not a binary P6 file");
    }
    const long width = PpmNumber(in);
    const long height = PpmNumber(in);
    const long maxval = PpmNumber(in);
    if (width <= 0 || height <= 0 || maxval != 255) {
        throw ImageError("PPM: only 8-bit images with a size are read");
    }
    RgbImage image{static_cast<int>(width), static_cast<int>(height), {}};
    image.rgb.resize(image.Offset(0, image.height));
    in.read(reinterpret_cast<char*>(image.rgb.data()),
            static_cast<std::streamsize>(image.rgb.size()));
    if (static_cast<std::size_t>(in.gcount()) != image.rgb.size()) {
        throw ImageError("PPM: truncated pixel data");
    }
    return image;
}

void WritePng(std::FILE* out, const std::filesystem::path& name, const RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (png_image_write_to_stdio(&png, out, 0, image.rgb.data(), 0, nullptr) == 0) {
        throw ImageError("cannot write " + name.string() + ": " + png.message);
    }
}

void WritePpm(std::FILE* out, const RgbImage& image) {
    std::fprintf(out, "P6\n%d %d\n255\n", image.width, image.height);
    std::fwrite(image.rgb.data(), 1, image.rgb.size(), out);
}

} // namespace

RgbImage ReadImage(const std::filesystem::path& path) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        throw ImageError("cannot open " + path.string());
    }
    unsigned char head[8] = {};
    probe.read(reinterpret_cast<char*>(head), sizeof head);
    if (probe.gcount() == sizeof head && png_sig_cmp(head, 0, sizeof head) == 0) {
        return ReadPng(path);
    }
    if (probe.gcount() >= 2 && head[0] == 'P' && head[1] == '6') {
        return ReadPpm(path);
    }
    throw ImageError(path.string() + " is neither PNG nor binary PPM");
}

void WriteImage(std::FILE* out, const std::filesystem::path& name, const RgbImage& image) {
    if (name.extension() == ".ppm") {
        WritePpm(out, image);
    } else {
        WritePng(out, name, image);
    }
}

void WriteImage(const std::filesystem::path& path, const RgbImage& image,
                const std::vector<std::filesystem::path>& runFiles) {
    SafeOutput output(path, runFiles);
    WriteImage(output.Stream(), path, image);
    output.Commit(); // a short write shows here, as the stream is flushed
}

} // namespace cli
