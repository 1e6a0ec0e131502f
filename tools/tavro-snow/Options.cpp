// SPDX-License-Identifier: MIT
#include "Options.h"

#include "cli/Numbers.h"

#include <limits>

namespace tavrosnow {
namespace {

constexpr std::int32_t MaxSurfaceSide = 8192; // keeps the in-memory surface under 256 MiB
constexpr std::int32_t MaxOuterSide = 65535;  // the seeding tries the whole outer area

Size ParseSize(const std::string& option, std::string_view text, std::int32_t maxSide) {
    const auto x = text.find('x');
    if (x != std::string_view::npos) {
        const auto w = cli::ParseNumber<std::int32_t>(text.substr(0, x), maxSide);
        const auto h = cli::ParseNumber<std::int32_t>(text.substr(x + 1), maxSide);
        if (w && h) {
            return {*w, *h};
        }
    }
    throw UsageError(option + " wants WxH, both from 0 to " + std::to_string(maxSide));
}

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--no-snow") {
            options.noSnow = true;
            continue;
        }
        if (name != "--size" && name != "--outer" && name != "--background" && name != "--seed" &&
            name != "--ticks" && name != "--out" && name != "--flakes") {
            throw UsageError("unknown option " + name);
        }
        if (i + 1 == args.size()) {
            throw UsageError(name + " needs a value");
        }
        const std::string& value = args[++i];
        if (name == "--size") {
            options.size = ParseSize(name, value, MaxSurfaceSide);
        } else if (name == "--outer") {
            options.outer = ParseSize(name, value, MaxOuterSide);
        } else if (name == "--background") {
            options.background = value;
        } else if (name == "--seed") {
            options.seed =
                cli::ParseNumber<std::uint32_t>(value, std::numeric_limits<std::uint32_t>::max());
            if (!options.seed) {
                throw UsageError("--seed wants a number from 0 to 4294967295");
            }
        } else if (name == "--ticks") {
            const auto ticks = cli::ParseNumber<std::uint64_t>(value, std::uint64_t{1} << 40);
            if (!ticks) {
                throw UsageError("--ticks wants a number of 0 or more");
            }
            options.ticks = *ticks;
        } else if (name == "--out") {
            options.out = value;
        } else {
            options.flakes = value;
        }
    }
    return options;
}

} // namespace tavrosnow
