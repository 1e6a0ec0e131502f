// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace picturetest {

// Reads unsigned integers stored lowest byte first and compares a table of expected header values
// with the bytes, reporting a mismatch under the field's name.
inline std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t at,
                                  std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The bytes E8 02 give 0xE8 | 0x200 = 744; size must not exceed 4 or run past the span.
        value |= std::uint32_t{bytes[at + i]} << (8 * i);
    }
    return value;
}

struct HeaderField {
    const char* name;
    std::size_t offset, size;
    std::uint32_t value;
};

inline void ExpectHeaderFields(std::span<const std::uint8_t> bytes,
                               const std::vector<HeaderField>& fields) {
    for (const auto& f : fields) {
        EXPECT_EQ(LittleEndian(bytes, f.offset, f.size), f.value) << f.name;
    }
}

} // namespace picturetest
