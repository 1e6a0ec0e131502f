// SPDX-License-Identifier: MIT
#pragma once

// What the page's fragment asks of the checking run (#seed=N&ticks=T); plain text to numbers,
// with no page behind it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

// What a fragment asks for; the note, when not empty, is what the page's console is told.
struct CheckingRequest {
    std::optional<std::uint32_t> seed; // none: the greeting as it is
    std::uint64_t ticks = 0;
    std::string note;
};

// The most ticks a fragment may ask for: a day of the greeting at 100 ticks a second.
inline constexpr std::uint64_t MostCheckingTicks = 8'640'000;

[[nodiscard]] CheckingRequest ReadCheckingFragment(std::string_view fragment);

} // namespace platform::web
