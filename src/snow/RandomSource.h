// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

namespace snow {

// The program's one generator: a 32-bit linear congruence, the range taken from
// the upper half of the 64-bit product so that every n costs the same one step.
struct RandomSource {
    std::uint32_t RandomState = 0;
    // Taken by SeedFromClock instead of the clock while set: for a run that must repeat
    // exactly (the web page's checking run, the tools, the tests).
    std::optional<std::uint32_t> FixedSeed;

    RandomSource() = default;
    explicit RandomSource(std::uint32_t state) : RandomState(state) {}
    [[nodiscard]] static RandomSource WithFixedSeed(std::optional<std::uint32_t> seed) {
        RandomSource source;
        source.FixedSeed = seed;
        return source;
    }

    std::int32_t RandomBelow(std::int32_t n) {
        RandomState = RandomState * Multiplier + 1u;
        return Scaled(RandomState, n);
    }

    // The same as RandomBelow(n) then RandomBelow(m), with the second state reached from the
    // first's starting state in one jump, so that the draws after them wait for one multiply
    // and not two: a respawn's pair of draws lies on the step's longest chain.
    std::pair<std::int32_t, std::int32_t> RandomBelowTwice(std::int32_t n, std::int32_t m) {
        const std::uint32_t first = RandomState * Multiplier + 1u;
        RandomState = RandomState * (Multiplier * Multiplier) + (Multiplier + 1u);
        return {Scaled(first, n), Scaled(RandomState, m)};
    }

    // The sign of RandomBelow(N) - Threshold, from the same one step: the new state is compared
    // with the first states that draw Threshold and Threshold + 1, so no multiply follows the
    // step's own. The flakes' drift lies on the step's longest chain.
    template <std::int32_t N, std::int32_t Threshold> std::int32_t SignOfDrawFrom() {
        static_assert(0 <= Threshold && Threshold < N - 1, "both bounds must be states");
        RandomState = RandomState * Multiplier + 1u;
        constexpr std::uint32_t drawsThreshold = FirstStateDrawing(N, Threshold);
        constexpr std::uint32_t drawsAbove = FirstStateDrawing(N, Threshold + 1);
        return static_cast<std::int32_t>(RandomState >= drawsAbove) +
               static_cast<std::int32_t>(RandomState >= drawsThreshold) - 1;
    }

    void SeedFromClock();

private:
    static constexpr std::uint32_t Multiplier = 134775813u;

    // The least state whose draw below n is value or more: value * 2^32 / n, rounded up.
    static constexpr std::uint32_t FirstStateDrawing(std::int32_t n, std::int32_t value) {
        const auto range = static_cast<std::uint64_t>(n);
        return static_cast<std::uint32_t>(((static_cast<std::uint64_t>(value) << 32) + range - 1) /
                                          range);
    }

    static std::int32_t Scaled(std::uint32_t state, std::int32_t n) {
        const std::uint64_t product =
            static_cast<std::uint64_t>(state) * static_cast<std::uint32_t>(n);
        return static_cast<std::int32_t>(product >> 32);
    }
};

// Milliseconds since midnight UTC of the given moment, 0 to 86,399,999; the date is dropped.
std::uint32_t MillisecondsSinceMidnightUtc(std::chrono::system_clock::time_point now);

// What the step draws from; a test may script the draws.
template <class R>
concept RandomBelowSource = requires(R& r, std::int32_t n) {
    { r.RandomBelow(n) } -> std::convertible_to<std::int32_t>;
};

// What the seeding needs besides the draws: a way to start the sequence.
template <class R>
concept SeedableRandom = RandomBelowSource<R> && requires(R& r) { r.SeedFromClock(); };

} // namespace snow
