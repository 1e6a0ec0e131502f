// SPDX-License-Identifier: MIT
#include "Options.h"

#include "cli/Numbers.h"

#include <limits>

namespace tavrosnow {
namespace {

// Turns the command line into Options, checking ranges as it goes. ReadArguments matches the
// arguments against Known and calls back for each option, and the callback stores the value in its
// field. Options left out stay empty or at their defaults, so the caller can tell a size or seed
// that was not given from a zero. The check for an output comes last, once all arguments are read.
constexpr std::int32_t MaxSurfaceSide = 8192; // keeps the in-memory surface under 256 MiB
constexpr std::int32_t MaxOuterSide = 65535;  // the seeding tries the whole outer area
constexpr std::uint64_t MaxTicks = std::uint64_t{1} << 40;

// The flag tells whether the option takes a value.
constexpr cli::Option Known[] = {{"--size", true},   {"--outer", true},   {"--background", true},
                                 {"--seed", true},   {"--ticks", true},   {"--out", true},
                                 {"--flakes", true}, {"--no-snow", false}};

// Splits at the first x, so 640x480 gives 640 and 480. A missing x or a side that is refused falls
// through to the one throw at the end.
Size ParseSize(std::string_view option, std::string_view text, std::int32_t maxSide) {
    const auto x = text.find('x');
    if (x != std::string_view::npos) {
        const auto w = cli::ParseNumber<std::int32_t>(text.substr(0, x), 0, maxSide);
        const auto h = cli::ParseNumber<std::int32_t>(text.substr(x + 1), 0, maxSide);
        if (w && h) {
            return {*w, *h};
        }
    }
    throw cli::UsageError(std::string(option) + " wants WxH, both from 0 to " +
                          std::to_string(maxSide));
}

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    const auto onOption = [&](std::string_view name, const std::string& value) {
        if (name == "--no-snow") {
            options.noSnow = true;
        } else if (name == "--size") {
            options.size = ParseSize(name, value, MaxSurfaceSide);
        } else if (name == "--outer") {
            options.outer = ParseSize(name, value, MaxOuterSide);
        } else if (name == "--background") {
            options.background = value;
        } else if (name == "--seed") {
            options.seed = cli::ParseNumberOr<cli::UsageError>(
                value, std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max(), name);
        } else if (name == "--ticks") {
            options.ticks =
                cli::ParseNumberOr<cli::UsageError>(value, std::uint64_t{0}, MaxTicks, name);
        } else if (name == "--out") {
            options.out = value;
        } else {
            // Only --flakes is left here. A new entry in Known needs its own branch above, or its
            // value would end up in flakes.
            options.flakes = value;
        }
    };
    cli::ReadArguments(args, Known, onOption, [](const std::string& operand) {
        throw cli::UsageError("unexpected argument " + operand);
    });
    if (!options.out && !options.flakes) {
        throw cli::UsageError("nothing to write: give --out, --flakes or both");
    }
    return options;
}

} // namespace tavrosnow
