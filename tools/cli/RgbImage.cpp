// SPDX-License-Identifier: MIT
#include "RgbImage.h"

#include "ReadFile.h"
#include "SafeOutput.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <png.h>
#include <span>

namespace cli {
namespace {

// Turns PNG and binary PPM files into packed RGB pixels and back. Reading loads the file under the
// caller's limit and picks the decoder from the leading bytes, whereas writing picks the format
// from the name's extension. Failures in reading and decoding come out as ImageError. Writing to a
// path goes through a SafeOutput, whose Commit must come after the last byte.
constexpr long MaxSide = 1 << 15; // far above anything we draw; keeps sizes sane

RgbImage ReadPng(std::span<const std::uint8_t> file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, file.data(), file.size()) == 0) {
        throw ImageError("PNG: " + std::string(png.message));
    }
    if (png.width == 0 || png.height == 0 || png.width > MaxSide || png.height > MaxSide) {
        // The begin call succeeded, so libpng holds memory that must be given back when the read
        // is abandoned. The finish call below frees it by itself, even when it fails.
        png_image_free(&png);
        throw ImageError("PNG: unsupported size");
    }
    // Set after the begin call, which fills in the file's own format; the finish call converts to
    // this one.
    png.format = PNG_FORMAT_RGB;
    RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    // The offset of the row after the last is the total size: 640 by 480 gives 921600 bytes. The
    // zero fill counts too, as without a background colour libpng blends transparent pixels onto
    // what the buffer holds, here black.
    image.rgb.resize(image.Offset(0, image.height));
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        throw ImageError("PNG: " + std::string(png.message));
    }
    return image;
}

// Reads one header number of a PPM at `at`, skipping white space and comments, and the one
// white space character after it.
long PpmNumber(std::span<const std::uint8_t> file, std::size_t& at) {
    // Bytes come back as 0 to 255, so none is mistaken for EOF and each is valid for isspace and
    // isdigit.
    const auto next = [&]() -> int { return at < file.size() ? file[at++] : EOF; };
    int c = next();
    while (c != EOF && (std::isspace(c) || c == '#')) {
        if (c == '#') {
            while (c != EOF && c != '\n') {
                c = next();
            }
        }
        c = next();
    }
    long value = 0;
    bool any = false;
    while (c != EOF && std::isdigit(c)) {
        value = value * 10 + (c - '0');
        // Checked at each digit, so the value stays below 327690 and cannot overflow however many
        // digits follow.
        if (value > MaxSide) {
            throw ImageError("PPM: number too large");
        }
        any = true;
        c = next();
    }
    // The white space is already consumed here, which leaves `at` on the first pixel byte after
    // the third number. For "P6\n4 2\n255\n" that is 11.
    if (!any || c == EOF || !std::isspace(c)) {
        throw ImageError("PPM: malformed header");
    }
    return value;
}

RgbImage ReadPpm(std::span<const std::uint8_t> file) {
    std::size_t at = 2; // past "P6"
    const long width = PpmNumber(file, at);
    const long height = PpmNumber(file, at);
    const long maxval = PpmNumber(file, at);
    // PpmNumber lets 0 through, so empty sides are refused here.
    if (width <= 0 || height <= 0 || maxval != 255) {
        throw ImageError("PPM: only 8-bit images with a size are read");
    }
    RgbImage image{static_cast<int>(width), static_cast<int>(height), {}};
    image.rgb.resize(image.Offset(0, image.height));
    // `at` is never past the end, so the subtraction cannot wrap. Bytes after the pixels are
    // ignored.
    if (file.size() - at < image.rgb.size()) {
        throw ImageError("PPM: truncated pixel data");
    }
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), image.rgb.size(),
                image.rgb.begin());
    return image;
}

// The pixels must fill width * height * 3 bytes: libpng is given no length and reads as many as
// the sides call for.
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
    // A failed write leaves its mark on the stream, which Commit tests when the stream is a
    // SafeOutput's.
    std::fwrite(image.rgb.data(), 1, image.rgb.size(), out);
}

} // namespace

RgbImage ReadImage(const std::filesystem::path& path, ReadLimit limit) {
    std::vector<std::uint8_t> file;
    try {
        file = ReadFile(path, limit);
    } catch (const ReadError& e) {
        // Callers then have one type to catch; the message already names the path.
        throw ImageError(e.what());
    }
    // The size test comes first because the comparison reads eight bytes.
    if (file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0) {
        return ReadPng(file);
    }
    if (file.size() >= 2 && file[0] == 'P' && file[1] == '6') {
        return ReadPpm(file);
    }
    throw ImageError(path.string() + " is neither PNG nor binary PPM");
}

void WriteImage(std::FILE* out, const std::filesystem::path& name, const RgbImage& image) {
    // The match is exact, so "a.PPM" is written as PNG.
    if (name.extension() == ".ppm") {
        WritePpm(out, image);
    } else {
        WritePng(out, name, image);
    }
}

void WriteImage(const std::filesystem::path& path, const RgbImage& image,
                const std::vector<std::filesystem::path>& runFiles) {
    SafeOutput output(path, runFiles);
    // If this throws, Commit is not reached and the destructor of `output` removes the temporary
    // file.
    WriteImage(output.Stream(), path, image);
    output.Commit(); // a short write shows here, as the stream is flushed
}

} // namespace cli
