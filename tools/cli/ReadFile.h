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

// A whole file's bytes. Throws ReadError ("cannot read PATH: reason").
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// The same as text.
std::string ReadTextFile(const std::filesystem::path& path);

} // namespace cli
