// SPDX-License-Identifier: MIT
#include "Options.h"

#include "cli/Numbers.h"

#include <limits>

namespace tavrosnow {
namespace {

constexpr std::int32_t MaxSurfaceSide = 8192; // keeps the in-memory surface under 256 MiB
constexpr std::int32_t MaxOuterSide = 65535;  // the seeding tries the whole outer area
constexpr std::uint64_t MaxTicks = std::uint64_t{1} << 40;

// Splits at the first x, so "640x480" gives 640 and 480. A text ending in x leaves an empty
// height, which substr allows because its start may equal the length.
Size ParseSize(std::string_view option, std::string_view text, std::int32_t maxSide) {
    const auto x = text.find('x');
    if (x != std::string_view::npos) {
        const auto w = cli::ParseNumber<std::int32_t>(text.substr(0, x), 0, maxSide);
        const auto h = cli::ParseNumber<std::int32_t>(text.substr(x + 1), 0, maxSide);
        if (w && h) {
            return {*w, *h};
        }
    }
    // Reached when there is no x or when either side fails to parse within 0 to maxSide; one bad
    // side refuses the whole size.
    throw cli::UsageError(std::string(option) + " wants WxH, both from 0 to " +
                          std::to_string(maxSide));
}

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    // The handlers write into the local options by reference, so the table must not outlive this
    // call.
    const cli::Option known[] = {
        cli::WithValue("--size",
                       [&](std::string_view name, const std::string& value) {
                           // Size and outer stay empty unless given: the caller fills in the
                           // window's sizes for a bare surface, and refuses either one with the
                           // picture background.
                           options.size = ParseSize(name, value, MaxSurfaceSide);
                       }),
        cli::WithValue("--outer",
                       [&](std::string_view name, const std::string& value) {
                           options.outer = ParseSize(name, value, MaxOuterSide);
                       }),
        cli::WithValue("--background", cli::Into(options.background)),
        cli::WithValue("--seed", cli::NumberInto(options.seed, std::uint32_t{0},
                                                 std::numeric_limits<std::uint32_t>::max())),
        cli::WithValue("--ticks", cli::NumberInto(options.ticks, std::uint64_t{0}, MaxTicks)),
        cli::WithValue("--out", cli::Into(options.out)),
        cli::WithValue("--flakes", cli::Into(options.flakes)),
        cli::Flag("--no-snow", [&] { options.noSnow = true; }),
        cli::WithValue("--message", cli::Into(options.message)),
    };
    // Every argument has to belong to an option, so a stray word stops the run instead of being
    // ignored.
    cli::ReadArguments(args, known, [](const std::string& operand) {
        throw cli::UsageError("unexpected argument " + operand);
    });
    // Tested only after all arguments are read, so the order of options on the command line does
    // not matter. Either output alone is enough.
    if (!options.out && !options.flakes) {
        throw cli::UsageError("nothing to write: give --out, --flakes or both");
    }
    if (options.message && options.background != "picture") {
        throw cli::UsageError("--message writes in the program's sky: it needs --background "
                              "picture");
    }
    return options;
}

} // namespace tavrosnow
