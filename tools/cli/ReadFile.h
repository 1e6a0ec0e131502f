// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most a read takes, and what the file is for, said when it holds more: a file far larger
// than its job is not one, and a device or a FIFO that never ends must not fill the memory.
struct ReadLimit {
    std::uintmax_t bytes;
    const char* what; // "a page": "more than 8 MiB, too much for a page"
};

// How long a pipe, FIFO or device may stay silent: one that no program writes into ends the
// read instead of holding the tool for ever.
inline constexpr int SilenceSeconds = 10;

// A whole file's bytes, of a regular file or whatever else the name leads to (a pipe, a FIFO,
// a device), read up to the limit. Throws ReadError ("cannot read PATH: reason").
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path, ReadLimit limit);

// The same as text.
std::string ReadTextFile(const std::filesystem::path& path, ReadLimit limit);

} // namespace cli
