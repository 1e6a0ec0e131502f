// SPDX-License-Identifier: MIT
#include "ReadFile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace cli {
namespace {

// Reads whole files into memory, reporting failures as ReadError with the path and the system's
// reason. ReadTextFile copies the bytes from ReadFile unchanged, with no decoding or line-end
// conversion.
[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
    throw ReadError("cannot read " + path.string() + ": " + std::strerror(error));
}

} // namespace

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                                  &std::fclose);
    if (file == nullptr) {
        Fail(path, errno);
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 64 * 1024> block;
    std::size_t read = 0;
    // The file is read in blocks until fread returns 0, which means either the end or an error;
    // the ferror test below tells them apart, so a partial read is not returned as a whole file.
    while ((read = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(read));
    }
    if (std::ferror(file.get()) != 0) { // a folder opens, then fails here
        Fail(path, errno != 0 ? errno : EIO);
    }
    return bytes;
}

std::string ReadTextFile(const std::filesystem::path& path) {
    const auto bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

} // namespace cli
