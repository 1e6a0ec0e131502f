// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace cli {

// A whole or decimal number from 0 to max, written plainly and nothing after it.
template <class T> std::optional<T> ParseNumber(std::string_view text, T max) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Written as "inside" so that a NaN, which compares false to everything, is refused.
    if (text.empty() || ec != std::errc() || ptr != end || !(value >= T{0} && value <= max)) {
        return std::nullopt;
    }
    return value;
}

} // namespace cli
