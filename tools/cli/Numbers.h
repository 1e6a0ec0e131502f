// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace cli {

namespace detail {
template <class T, class... Base>
std::optional<T> ParseIn(std::string_view text, T least, T most, Base... base) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base...);
    // Written as "inside" so that a NaN, which compares false to everything, is refused.
    if (text.empty() || ec != std::errc() || ptr != end || !(value >= least && value <= most)) {
        return std::nullopt;
    }
    return value;
}
} // namespace detail

// A whole or decimal number from least to most, written plainly and nothing after it.
template <class T> std::optional<T> ParseNumber(std::string_view text, T least, T most) {
    return detail::ParseIn(text, least, most);
}

// A whole number from least to most in hexadecimal digits ("7E", no "0x"), nothing after it.
template <class T> std::optional<T> ParseHexNumber(std::string_view text, T least, T most) {
    static_assert(std::is_integral_v<T>);
    return detail::ParseIn(text, least, most, 16);
}

// The same, or Error("WHAT must be a whole number from LEAST to MOST, not 'TEXT'"); "a number"
// for a decimal one.
template <class Error, class T>
T ParseNumberOr(std::string_view text, T least, T most, std::string_view what) {
    if (const auto value = ParseNumber(text, least, most)) {
        return *value;
    }
    const auto show = [](T number) {
        char digits[32];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
        return std::string(digits, ec == std::errc() ? end : digits);
    };
    throw Error(std::string(what) + " must be " +
                (std::is_floating_point_v<T> ? "a number" : "a whole number") + " from " +
                show(least) + " to " + show(most) + ", not '" + std::string(text) + "'");
}

} // namespace cli
