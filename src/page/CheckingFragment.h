// SPDX-License-Identifier: MIT
#pragma once

// What the page's fragment asks for: a checking run (#seed=N&ticks=T) and a message for the
// program (#message=TEXT), in any order; plain text to numbers and bytes, with no page behind it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace page {

// What a fragment asks for; the note, when not empty, is what the page's console is told.
struct CheckingRequest {
    std::optional<std::uint32_t> seed; // none: the greeting as it is
    std::uint64_t ticks = 0;
    std::optional<std::string> message; // its bytes, percent-decoded; the program reads them
    std::string note;
    bool messageLeftOut = false; // a message= that is not percent-encoded
};

// The most ticks a fragment may ask for: a day of the greeting at 100 ticks a second.
inline constexpr std::uint64_t MostCheckingTicks = 8'640'000;

// A fragment that is neither asks for nothing; a message that is not percent-encoded is left
// out, the checking run kept.
[[nodiscard]] CheckingRequest ReadCheckingFragment(std::string_view fragment);

// Bytes written with %XX escapes; none when a % starts no escape.
[[nodiscard]] std::optional<std::string> PercentDecoded(std::string_view text);

} // namespace page
