// SPDX-License-Identifier: MIT
#include "Numbers.h"

#include "InputError.h"

#include <charconv>
#include <string>

namespace makemidi {

namespace {

// Gives the shortest text that reads back as the same value, so a limit of 240.0 shows as 240 in
// the message. The buffer has room for any int or double in that form.
template <typename Number> std::string Show(Number value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, error == std::errc{} ? end : text);
}

template <typename Number>
Number ParseBounded(std::string_view text, Number min, Number max, std::string_view what,
                    std::string_view kind) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The number must fill the whole text: "12x" stops early and is refused. from_chars also takes
    // no leading space or plus sign, and ignores the locale, so the decimal sign is always a
    // point.
    if (text.empty() || error != std::errc{} || stop != end || value < min || value > max) {
        throw InputError(std::string(what) + " must be " + std::string(kind) + " from " +
                         Show(min) + " to " + Show(max) + ", not '" + std::string(text) + "'");
    }
    return value;
}

} // namespace

int ParseWhole(std::string_view text, int min, int max, std::string_view what) {
    return ParseBounded(text, min, max, what, "a whole number");
}

double ParseDecimal(std::string_view text, double min, double max, std::string_view what) {
    return ParseBounded(text, min, max, what, "a number");
}

} // namespace makemidi
