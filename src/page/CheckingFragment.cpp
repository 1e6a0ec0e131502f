// SPDX-License-Identifier: MIT
#include "CheckingFragment.h"

#include <algorithm>
#include <limits>
#include <map>

namespace page {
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
        // Held at each digit, so a long run cannot overflow: with most at 4294967295, the digits
        // 99999999999 stay at 4294967296. The loop still goes on to the end, as a later character
        // may not be a digit.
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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// seed=, ticks= and message= once each, joined by &; none when the fragment is anything else.
std::optional<std::map<std::string_view, std::string_view>> Parameters(std::string_view text) {
    // Keys and values are views into text, so the map must not outlive the fragment's characters.
    std::map<std::string_view, std::string_view> parameters;
    while (true) {
        // Without a further &, find gives npos and the minimum makes the rest of the text the last
        // parameter.
        const auto end = std::min(text.find('&'), text.size());
        const std::string_view parameter = text.substr(0, end);
        const auto equals = parameter.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        // Only the first = divides, so message=a=b has the value a=b.
        const std::string_view key = parameter.substr(0, equals);
        // A repeated key makes emplace fail, and the whole fragment is refused rather than one of
        // the two values chosen.
        if ((key != "seed" && key != "ticks" && key != "message") ||
            !parameters.emplace(key, parameter.substr(equals + 1)).second) {
            return std::nullopt;
        }
        if (end == text.size()) {
            return parameters;
        }
        // After a trailing &, as in seed=1&, the text left is empty; the next round finds no = in
        // it and refuses the fragment.
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must lie within the text: %41 gives 4 * 16 + 1 = 65, the letter A, while a
        // final %4 is refused. The second is looked at only when the first is a digit.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
        // Passes the two digits; the loop's own step passes the %.
        i += 2;
    }
    return bytes;
}

CheckingRequest ReadCheckingFragment(std::string_view fragment) {
    constexpr std::uint64_t mostSeed = std::numeric_limits<std::uint32_t>::max();
    if (fragment.empty() || fragment == "#") {
        return {};
    }
    const std::string asIs = "the greeting runs as it is.";
    // A fragment without its leading # is not parsed, and gets the same note as an unknown one.
    const auto parameters =
        fragment.starts_with('#') ? Parameters(fragment.substr(1)) : std::nullopt;
    if (!parameters) {
        return {std::nullopt, 0, std::nullopt,
                Quoted(fragment) +
                    " is not a checking run (#seed=N&ticks=T), a message (#message=TEXT) or "
                    "both: " +
                    asIs};
    }
    CheckingRequest request;
    // Read before the run's numbers, so that a wrong seed or tick count does not cost the message.
    if (const auto message = parameters->find("message"); message != parameters->end()) {
        request.message = PercentDecoded(message->second);
        if (!request.message) {
            request.messageLeftOut = true;
            request.note = "the fragment's message is left out: it is not percent-encoded UTF-8 "
                           "(a % starts no %XX).";
        }
    }
    const auto seedText = parameters->find("seed");
    const auto ticksText = parameters->find("ticks");
    if (seedText == parameters->end() && ticksText == parameters->end()) {
        return request;
    }
    // One of the two without the other counts as no run. A seed here also proves that ticksText
    // points at an entry, which the next line relies on.
    const auto seed = seedText != parameters->end() && ticksText != parameters->end()
                          ? DecimalUpTo(seedText->second, mostSeed)
                          : std::nullopt;
    const auto ticks = seed ? DecimalUpTo(ticksText->second, MostCheckingTicks) : std::nullopt;
    // Adds to a note already there, so that a message left out and a refused run are both told.
    const auto noted = [&](std::string note) {
        request.note = request.note.empty() ? std::move(note) : request.note + " " + note;
    };
    if (!ticks) {
        noted(Quoted(fragment) + " is not a checking run (#seed=N&ticks=T): " + asIs);
    } else if (*seed > mostSeed) {
        // DecimalUpTo returns most + 1 for anything larger, so seed=4294967296 and longer numbers
        // all end here, with ticks left at 0.
        noted("a checking run's seed is at most " + std::to_string(mostSeed) + ": " + asIs);
    } else {
        request.seed = static_cast<std::uint32_t>(*seed);
        // ticks=9000000 comes back as 8640001, which is cut to 8640000 and noted; the seed is
        // kept.
        request.ticks = std::min(*ticks, MostCheckingTicks);
        if (*ticks > MostCheckingTicks) {
            const std::string most = std::to_string(MostCheckingTicks);
            noted("a checking run takes at most " + most +
                  " ticks (a day of the greeting): this one stops at " + most + ".");
        }
    }
    return request;
}

} // namespace page
