// SPDX-License-Identifier: MIT
#include "CheckingRun.h"

#include "EventLoop.h"
#include "Host.h"
#include "platform/Backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform::web {
namespace {

// Work between two returns of the thread to the browser: short enough for it to show
// frames and answer scripts at once, long enough that the returns cost little.
constexpr auto SliceLength = std::chrono::milliseconds(8);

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
        value = std::min(value * 10 + static_cast<std::uint64_t>(c - '0'), most + 1);
    }
    return value;
}

} // namespace

CheckingRequest ReadCheckingFragment(std::string_view fragment) {
    constexpr std::string_view seedKey = "#seed=";
    constexpr std::string_view ticksKey = "&ticks=";
    constexpr std::uint64_t mostSeed = std::numeric_limits<std::uint32_t>::max();
    if (fragment.empty() || fragment == "#") {
        return {};
    }
    const std::string asIs = "the greeting runs as it is.";
    const std::size_t ticksAt = fragment.find(ticksKey);
    const auto seed =
        fragment.starts_with(seedKey) && ticksAt != std::string_view::npos
            ? DecimalUpTo(fragment.substr(seedKey.size(), ticksAt - seedKey.size()), mostSeed)
            : std::nullopt;
    const auto ticks =
        seed ? DecimalUpTo(fragment.substr(ticksAt + ticksKey.size()), MostCheckingTicks)
             : std::nullopt;
    if (!ticks) {
        return {std::nullopt, 0,
                std::string(fragment) + " is not a checking run (#seed=N&ticks=T): " + asIs};
    }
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

CheckingRun* CheckingRun::Requested() {
    static const std::unique_ptr<CheckingRun> run = []() -> std::unique_ptr<CheckingRun> {
        const std::unique_ptr<char, decltype(&std::free)> fragment(tavro_host_fragment(),
                                                                   &std::free);
        const CheckingRequest request = ReadCheckingFragment(fragment.get());
        if (!request.note.empty()) {
            std::fprintf(stderr, "tavro: %s\n", request.note.c_str());
        }
        if (!request.seed) {
            return nullptr;
        }
        return std::make_unique<CheckingRun>(*request.seed, request.ticks);
    }();
    return run.get();
}

CheckingRun::CheckingRun(std::uint32_t seed, std::uint64_t ticks)
    : seed_(seed), ticksLeft_(ticks),
      target_(AddTarget([this](const HostEvent&) { StartSlice(); })) {}

CheckingRun::~CheckingRun() {
    RemoveTarget(target_);
}

void CheckingRun::Activate(std::int32_t window) {
    backend::PostToMainThread([this, window] {
        Deliver({window, HostEventKind::Activated, 0});
        StartSlice();
    });
}

void CheckingRun::AddTimer(std::int32_t timer) {
    timers_.push_back(timer);
}

void CheckingRun::RemoveTimer(std::int32_t timer) {
    std::erase(timers_, timer);
}

void CheckingRun::StartSlice() {
    sliceEnd_ = std::chrono::steady_clock::now() + SliceLength;
    backend::PostToMainThread([this] { RunStep(); });
}

// One step a task, so that what a tick posts is handled before the next tick, as between
// ticks of a clock.
void CheckingRun::RunStep() {
    if (ticksLeft_ == 0) {
        return;
    }
    --ticksLeft_;
    for (const std::int32_t timer : std::vector(timers_)) { // a tick may stop a timer
        Deliver({timer, HostEventKind::Tick, 0});
    }
    if (ticksLeft_ == 0) {
        return;
    }
    if (std::chrono::steady_clock::now() < sliceEnd_) {
        backend::PostToMainThread([this] { RunStep(); });
    } else {
        tavro_host_resume_soon(target_);
    }
}

} // namespace platform::web
