// SPDX-License-Identifier: MIT
#include "CheckingFragment.h"

#include <algorithm>
#include <limits>

namespace platform::web {
namespace {

// A run of decimal digits as a number, held at most + 1 once it goes beyond most; none when
// the text is no such run.
std::optional<std::uint64_t> DecimalUpTo(std::string_view text, std::uint64_t most) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Capping at every digit keeps a text of any length from overflowing: with most at
        // 4294967295 the value never passes 4294967296, and ten times that fits easily in 64 bits.
        // Once at most + 1 it stays there, while later characters are still checked.
        value = std::min(value * 10 + static_cast<std::uint64_t>(c - '0'), most + 1);
    }
    return value;
}

// The fragment as the console repeats it: its start, when it is long.
std::string Quoted(std::string_view fragment) {
    constexpr std::size_t shown = 64;
    return fragment.size() <= shown ? std::string(fragment)
                                    : std::string(fragment.substr(0, shown)) + "...";
}

} // namespace

// A seed that is too large refuses the run, while too many ticks only shorten it; both leave a
// note.
CheckingRequest ReadCheckingFragment(std::string_view fragment) {
    constexpr std::string_view seedKey = "#seed=";
    constexpr std::string_view ticksKey = "&ticks=";
    constexpr std::uint64_t mostSeed = std::numeric_limits<std::uint32_t>::max();
    if (fragment.empty() || fragment == "#") {
        return {};
    }
    const std::string asIs = "the greeting runs as it is.";
    const std::size_t ticksAt = fragment.find(ticksKey);
    // In "#seed=7&ticks=500" ticksAt is 7, so the seed is the 1 character from 6 and the ticks
    // start at 14. The seed key holds no '&', so ticksAt cannot fall inside it and the subtraction
    // cannot wrap.
    const auto seed =
        fragment.starts_with(seedKey) && ticksAt != std::string_view::npos
            ? DecimalUpTo(fragment.substr(seedKey.size(), ticksAt - seedKey.size()), mostSeed)
            : std::nullopt;
    const auto ticks =
        seed ? DecimalUpTo(fragment.substr(ticksAt + ticksKey.size()), MostCheckingTicks)
             : std::nullopt;
    // Ticks are read only when the seed was, so this one test catches a fault in either, and both
    // hold values below.
    if (!ticks) {
        return {std::nullopt, 0,
                Quoted(fragment) + " is not a checking run (#seed=N&ticks=T): " + asIs};
    }
    // DecimalUpTo reports any larger seed as mostSeed + 1, which the cast to 32 bits would turn
    // into 0.
    if (*seed > mostSeed) {
        return {std::nullopt, 0,
                "a checking run's seed is at most " + std::to_string(mostSeed) + ": " + asIs};
    }
    if (*ticks > MostCheckingTicks) {
        const std::string most = std::to_string(MostCheckingTicks);
        return {static_cast<std::uint32_t>(*seed), MostCheckingTicks,
                "a checking run takes at most " + most +
                    " ticks (a day of the greeting): this one stops at " + most + "."};
    }
    return {static_cast<std::uint32_t>(*seed), *ticks, {}};
}

} // namespace platform::web
